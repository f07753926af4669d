#include "data/AirfieldsLoader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <system_error>
#include <tuple>
#include <utility>

#include <tinyxml.h>

#include "data/AirbaseFields.h"
#include "data/AirfieldsLoadError.h"
#include "data/XmlBoundsScan.h"

namespace {

static_assert(kAirbaseFields.size() == std::tuple_size_v<decltype(AirfieldsLoadReport::AirbaseLines::fields)>);

[[noreturn]] void Fail(const std::string& message)
{
    throw AirfieldsLoadError(message);
}

[[noreturn]] void FailAt(const std::string& message, size_t line, std::string airfield = {})
{
    throw AirfieldsLoadError(message, line, std::move(airfield));
}

size_t RowOf(const TiXmlBase& node)
{
    return static_cast<size_t>(std::max(node.Row(), 0));
}

// The line of each offset into `text`, counted from 1; each line once, for
// offsets in ascending order.
std::vector<size_t> LinesOf(std::string_view text, const std::vector<size_t>& offsets)
{
    std::vector<size_t> lines;
    size_t line = 1;
    size_t counted = 0;  // the offset up to which line breaks are counted
    for (size_t offset : offsets) {
        line += static_cast<size_t>(std::count(text.begin() + counted, text.begin() + offset, '\n'));
        counted = offset;
        if (lines.empty() || lines.back() != line) {
            lines.push_back(line);
        }
    }
    return lines;
}

size_t LineOf(std::string_view text, size_t offset)
{
    return LinesOf(text, {offset}).front();
}

// The ICAO code of an airbase, for naming it in a message: the text of its
// first "icao" element wherever it stands, or nothing.
std::string IcaoOf(const TiXmlElement& airbase)
{
    const TiXmlElement* icao = airbase.FirstChildElement("icao");
    return icao != nullptr && icao->FirstChildElement() == nullptr ? AirfieldsLoader::ElementText(*icao) : "";
}

std::string SystemReason(int error)
{
    return std::generic_category().message(error);
}

[[noreturn]] void FailToRead(std::string reason)
{
    throw AirfieldsLoadError("bad parse", std::move(reason));
}

// Everything the descriptor gives up to its end, refusing it as soon as it
// holds more than the loader accepts (so that a stream without end is bounded
// too).
std::string ReadBounded(int descriptor, size_t expected)
{
    std::string bytes;
    bytes.reserve(std::min(expected, AirfieldsLoader::kMaxFileBytes));
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t got = read(descriptor, chunk, sizeof chunk);
        if (got == 0) {
            return bytes;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            FailToRead(SystemReason(errno));
        }
        if (bytes.size() + static_cast<size_t>(got) > AirfieldsLoader::kMaxFileBytes) {
            FailToRead(SystemReason(EFBIG));
        }
        bytes.append(chunk, static_cast<size_t>(got));
    }
}

struct DescriptorCloser {
    int descriptor;
    ~DescriptorCloser() { close(descriptor); }
};

// A file's bytes. The open does not block (a FIFO with no writer would
// otherwise wait for one for ever), and anything but a regular file is
// refused before a byte of it is read.
std::string ReadRegularFile(const std::string& fileName)
{
    const int descriptor = open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        FailToRead(SystemReason(errno));
    }
    const DescriptorCloser closer{descriptor};
    struct stat status {};
    if (fstat(descriptor, &status) != 0) {
        FailToRead(SystemReason(errno));
    }
    if (S_ISDIR(status.st_mode)) {
        FailToRead(SystemReason(EISDIR));
    }
    if (!S_ISREG(status.st_mode)) {
        FailToRead("not a regular file");
    }
    if (static_cast<uintmax_t>(status.st_size) > AirfieldsLoader::kMaxFileBytes) {
        FailToRead(SystemReason(EFBIG));
    }
    return ReadBounded(descriptor, static_cast<size_t>(status.st_size));
}

}  // namespace

AirfieldsLoader::AirfieldsLoader(std::string fileName) : fileName(std::move(fileName)) {}

void AirfieldsLoader::LoadAirfields(std::vector<AirbaseInfo>& list, AirfieldsLoadReport* report) const
{
    LoadAirfieldsFrom(ReadRegularFile(fileName), list, report);
}

void AirfieldsLoader::LoadAirfieldsFromDescriptor(int descriptor, std::vector<AirbaseInfo>& list,
                                                  AirfieldsLoadReport* report)
{
    LoadAirfieldsFrom(ReadBounded(descriptor, 0), list, report);
}

void AirfieldsLoader::LoadAirfieldsFrom(std::string_view bytes, std::vector<AirbaseInfo>& list,
                                        AirfieldsLoadReport* report)
{
    // TinyXML's own file loading ends the text at a NUL and turns CR LF and
    // lone CR into LF before it parses; the same text goes to the nesting
    // check and then to the parser, so that the two read the same bytes.
    if (bytes.size() > kMaxFileBytes) {
        Fail("bad parse");
    }
    const std::string text = XmlBoundsScan::Normalise(bytes);
    XmlBoundsScan::Findings findings;
    if (!XmlBoundsScan::Accepts(text, {kMaxNesting, kMaxAttributes, kMaxNodes}, &findings)) {
        FailAt("bad parse", findings.refusedAt == std::string::npos ? 0 : LineOf(text, findings.refusedAt));
    }
    TiXmlDocument document;
    // A copy only where there is an '&' to keep: the file may be 4 MiB.
    const std::string kept = findings.bareAmpersands.empty()
                                 ? std::string()
                                 : XmlBoundsScan::KeepBareAmpersands(text, findings.bareAmpersands);
    document.Parse((findings.bareAmpersands.empty() ? text : kept).c_str());
    if (document.Error()) {
        // 0 where TinyXML knows no place: no line is better than a wrong one.
        FailAt("bad parse", static_cast<size_t>(std::max(document.ErrorRow(), 0)));
    }
    const TiXmlElement* root = document.FirstChildElement();
    if (root == nullptr) {
        Fail("bad root: no element");
    }
    if (root->ValueStr() != "Airfields") {
        FailAt("bad root: " + root->ValueStr(), RowOf(*root));
    }
    size_t position = 0;
    for (const TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
        AirfieldsLoadReport::AirbaseLines lines;
        list.push_back(ParseAirbase(*child, ++position, lines));
        if (report != nullptr) {
            report->airbases.push_back(lines);
        }
    }
    if (report != nullptr) {
        report->bareAmpersands = LinesOf(text, findings.bareAmpersands);
    }
}

AirbaseInfo AirfieldsLoader::ParseAirbase(const TiXmlElement& element)
{
    AirfieldsLoadReport::AirbaseLines lines;
    return ParseAirbase(element, 0, lines);
}

AirbaseInfo AirfieldsLoader::ParseAirbase(const TiXmlElement& element, size_t position,
                                          AirfieldsLoadReport::AirbaseLines& lines)
{
    if (element.ValueStr() != "Airbase") {
        FailAt("bad airbase: " + element.ValueStr(), RowOf(element));
    }
    const std::string airfield = position == 0 ? "" : AirfieldsLoadReport::AirfieldName(position, IcaoOf(element));
    AirbaseInfo airbase;
    lines.airbase = RowOf(element);
    // Where a field is missing the fault is at the element in its place, or,
    // at the end of the airbase, after the field before it.
    size_t lastLine = lines.airbase;
    const TiXmlElement* cursor = element.FirstChildElement();
    for (size_t i = 0; i < kAirbaseFields.size(); ++i) {
        const AirbaseField& field = kAirbaseFields[i];
        if (cursor == nullptr || cursor->ValueStr() != field.name) {
            FailAt(std::string("no ") + field.name + " attribute", cursor ? RowOf(*cursor) : lastLine, airfield);
        }
        lastLine = lines.fields[i] = RowOf(*cursor);
        // A field holds a text; markup inside it is a mistake, which an
        // empty or odd value would hide.
        if (const TiXmlElement* inner = cursor->FirstChildElement()) {
            FailAt("bad parse", RowOf(*inner), airfield);
        }
        airbase.*field.text = ElementText(*cursor);
        if ((airbase.*field.text).size() > kMaxFieldBytes) {
            FailAt("bad parse", lastLine, airfield);
        }
        cursor = cursor->NextSiblingElement();
    }
    return airbase;
}

std::string AirfieldsLoader::ElementText(const TiXmlElement& element)
{
    // The value is the field's text and CDATA, in order; comments and
    // processing instructions are no part of it, so a value commented out
    // leaves the field empty and a comment beside a value leaves the value
    // ("131.00<!-- closed on Sundays -->" is 131.00).
    std::string text;
    for (const TiXmlNode* child = element.FirstChild(); child != nullptr; child = child->NextSibling()) {
        if (const TiXmlText* piece = child->ToText()) {
            text += piece->ValueStr();
        }
    }
    return text;
}
