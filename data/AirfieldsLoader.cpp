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

#include "data/AirfieldsLoadError.h"
#include "data/XmlNestingScan.h"

namespace {

struct Field {
    const char* name;
    std::string AirbaseInfo::*text;
};

// The field elements of an "Airbase", in the order they must appear.
constexpr std::array<Field, 15> kFields = {{
    {"number", &AirbaseInfo::number},
    {"name", &AirbaseInfo::name},
    {"icao", &AirbaseInfo::icao},
    {"lati", &AirbaseInfo::lati},
    {"longi", &AirbaseInfo::longi},
    {"tower", &AirbaseInfo::tower},
    {"tacan", &AirbaseInfo::tacan},
    {"ils", &AirbaseInfo::ils},
    {"ils2", &AirbaseInfo::ils2},
    {"adfouter", &AirbaseInfo::adfouter},
    {"adfinner", &AirbaseInfo::adfinner},
    {"runway", &AirbaseInfo::runway},
    {"runway2", &AirbaseInfo::runway2},
    {"elevation", &AirbaseInfo::elevation},
    {"notes", &AirbaseInfo::notes},
}};
static_assert(kFields.size() == std::tuple_size_v<decltype(AirfieldsLoadReport::AirbaseLines::fields)>);

[[noreturn]] void Fail(const std::string& message)
{
    throw AirfieldsLoadError(message);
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
    const std::string text = XmlNestingScan::Normalise(bytes);
    if (!XmlNestingScan::Accepts(text, {kMaxNesting, kMaxAttributes, kMaxNodes})) {
        Fail("bad parse");
    }
    TiXmlDocument document;
    document.Parse(text.c_str());
    if (document.Error()) {
        Fail("bad parse");
    }
    const TiXmlElement* root = document.FirstChildElement();
    if (root == nullptr) {
        Fail("bad root: no element");
    }
    if (root->ValueStr() != "Airfields") {
        Fail("bad root: " + root->ValueStr());
    }
    for (const TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
        AirfieldsLoadReport::AirbaseLines lines;
        list.push_back(ParseAirbase(*child, lines));
        if (report != nullptr) {
            report->airbases.push_back(lines);
        }
    }
}

AirbaseInfo AirfieldsLoader::ParseAirbase(const TiXmlElement& element)
{
    AirfieldsLoadReport::AirbaseLines lines;
    return ParseAirbase(element, lines);
}

AirbaseInfo AirfieldsLoader::ParseAirbase(const TiXmlElement& element, AirfieldsLoadReport::AirbaseLines& lines)
{
    if (element.ValueStr() != "Airbase") {
        Fail("bad airbase: " + element.ValueStr());
    }
    AirbaseInfo airbase;
    lines.airbase = static_cast<size_t>(element.Row());
    const TiXmlElement* cursor = element.FirstChildElement();
    for (size_t i = 0; i < kFields.size(); ++i) {
        const Field& field = kFields[i];
        if (cursor == nullptr || cursor->ValueStr() != field.name) {
            Fail(std::string("no ") + field.name + " attribute");
        }
        lines.fields[i] = static_cast<size_t>(cursor->Row());
        airbase.*field.text = ElementText(*cursor);
        if ((airbase.*field.text).size() > kMaxFieldBytes) {
            Fail("bad parse");
        }
        cursor = cursor->NextSiblingElement();
    }
    return airbase;
}

std::string AirfieldsLoader::ElementText(const TiXmlElement& element)
{
    const TiXmlNode* only = element.FirstChild();
    if (only == nullptr || only != element.LastChild()) {
        return {};
    }
    return only->ValueStr();
}
