#include "data/AirfieldsLoader.h"

#include <array>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <utility>

#include <tinyxml.h>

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

[[noreturn]] void Fail(const std::string& message)
{
    throw std::runtime_error(message);
}

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// The whole file, or nothing when it cannot be read or is larger than the
// loader accepts. Reading (rather than asking for the size first) also bounds
// pipes and devices.
bool ReadBounded(const std::string& fileName, std::string& bytes)
{
    const std::unique_ptr<FILE, FileCloser> file(std::fopen(fileName.c_str(), "rb"));
    if (!file) {
        return false;
    }
    char chunk[64 * 1024];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
        if (bytes.size() + got > AirfieldsLoader::kMaxFileBytes) {
            return false;
        }
        bytes.append(chunk, got);
    }
    return !std::ferror(file.get());
}

}  // namespace

AirfieldsLoader::AirfieldsLoader(std::string fileName) : fileName(std::move(fileName)) {}

void AirfieldsLoader::LoadAirfields(std::vector<AirbaseInfo>& list) const
{
    std::string bytes;
    if (!ReadBounded(fileName, bytes)) {
        Fail("bad parse");
    }
    LoadAirfieldsFrom(bytes, list);
}

void AirfieldsLoader::LoadAirfieldsFrom(std::string_view bytes, std::vector<AirbaseInfo>& list)
{
    // TinyXML's own file loading ends the text at a NUL and turns CR LF and
    // lone CR into LF before it parses; the same text goes to the nesting
    // check and then to the parser, so that the two read the same bytes.
    if (bytes.size() > kMaxFileBytes) {
        Fail("bad parse");
    }
    const std::string text = XmlNestingScan::Normalise(bytes);
    if (!XmlNestingScan::Accepts(text, kMaxNesting)) {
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
        list.push_back(ParseAirbase(*child));
    }
}

AirbaseInfo AirfieldsLoader::ParseAirbase(const TiXmlElement& element)
{
    if (element.ValueStr() != "Airbase") {
        Fail("bad airbase: " + element.ValueStr());
    }
    AirbaseInfo airbase;
    const TiXmlElement* cursor = element.FirstChildElement();
    for (const Field& field : kFields) {
        if (cursor == nullptr || cursor->ValueStr() != field.name) {
            Fail(std::string("no ") + field.name + " attribute");
        }
        airbase.*field.text = ElementText(*cursor);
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
