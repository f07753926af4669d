#include "tools/pistevo-import/AirfieldsDocument.h"

#include <array>
#include <unordered_map>

#include <tinyxml.h>

#include "data/AirbaseFields.h"
#include "data/AirfieldsLoader.h"
#include "data/XmlBoundsScan.h"
#include "tools/pistevo-import/AsciiCase.h"
#include "tools/pistevo-import/ImportError.h"

namespace {

constexpr const char* kIdentAttribute = "ident";
constexpr const char* kProvenance =
    " Airfields imported by pistevo-import from OurAirports' open data (public domain). Not for navigation. ";

// TinyXML writes a text's "&#x" as it stands, taking it for a reference it
// made itself; such a text goes out as a CDATA section instead.
TiXmlText* NewText(const std::string& text)
{
    auto* node = new TiXmlText(text);
    node->SetCDATA(text.find("&#x") != std::string::npos);
    return node;
}

void SetText(TiXmlElement& element, const std::string& text)
{
    element.Clear();
    if (!text.empty()) {
        element.LinkEndChild(NewText(text));
    }
}

TiXmlElement* NewAirbase(const ImportedAirfield& airfield)
{
    auto* airbase = new TiXmlElement("Airbase");
    airbase->SetAttribute(kIdentAttribute, airfield.ident);
    for (const AirbaseField& field : kAirbaseFields) {
        auto* element = new TiXmlElement(field.name);
        SetText(*element, airfield.airbase.*field.text);
        airbase->LinkEndChild(element);
    }
    return airbase;
}

// The imported airfields by the keys a user's airfield is matched with.
class ImportIndex {
public:
    explicit ImportIndex(const std::vector<ImportedAirfield>& airfields) : airfields(airfields), taken(airfields.size())
    {
        for (size_t i = 0; i < airfields.size(); ++i) {
            if (!airfields[i].airbase.icao.empty()) {
                byIcao.emplace(AsciiCase::Upper(airfields[i].airbase.icao), i);
            }
            byIdent.emplace(AsciiCase::Upper(airfields[i].ident), i);
        }
    }

    // The imported airfield that the user's one (of that ICAO code, or
    // without one, of that ident) is, or nullptr.
    const ImportedAirfield* Match(const std::string& icao, const char* ident)
    {
        const auto& index = icao.empty() ? byIdent : byIcao;
        const std::string key = AsciiCase::Upper(icao.empty() ? (ident != nullptr ? ident : "") : icao);
        const auto found = key.empty() ? index.end() : index.find(key);
        if (found == index.end()) {
            return nullptr;
        }
        taken[found->second] = true;
        return &airfields[found->second];
    }

    bool Taken(size_t i) const { return taken[i]; }

private:
    const std::vector<ImportedAirfield>& airfields;
    std::vector<bool> taken;
    std::unordered_map<std::string, size_t> byIcao;
    std::unordered_map<std::string, size_t> byIdent;
};

// The user's airfield takes the data's values where its elements hold
// nothing at all (an element holding only a comment keeps it).
void FillIn(TiXmlElement& airbase, const ImportedAirfield& imported)
{
    TiXmlElement* element = airbase.FirstChildElement();
    for (const AirbaseField& field : kAirbaseFields) {
        if (element->NoChildren()) {
            SetText(*element, imported.airbase.*field.text);
        }
        element = element->NextSiblingElement();
    }
    if (airbase.Attribute(kIdentAttribute) == nullptr) {
        airbase.SetAttribute(kIdentAttribute, imported.ident);
    }
}

size_t Renumber(TiXmlElement& root)
{
    size_t number = 0;
    for (TiXmlElement* airbase = root.FirstChildElement(); airbase; airbase = airbase->NextSiblingElement()) {
        SetText(*airbase->FirstChildElement(), std::to_string(++number));
    }
    return number;
}

// The document's text, once the loader has read it back as the airfields
// the tree held. The tree is freed before the loader builds its own, so that
// the two are never in memory at once.
std::string Printed(TiXmlDocument& document, size_t count)
{
    std::vector<AirbaseInfo> built;
    const TiXmlElement* root = document.FirstChildElement();
    for (const TiXmlElement* airbase = root->FirstChildElement(); airbase; airbase = airbase->NextSiblingElement()) {
        built.push_back(AirfieldsLoader::ParseAirbase(*airbase));
    }
    TiXmlPrinter printer;
    printer.SetIndent("  ");
    document.Accept(&printer);
    std::string text = printer.Str();
    document.Clear();
    if (text.size() > AirfieldsLoader::kMaxFileBytes) {
        AirfieldsDocument::RefuseBeyondLimits(count);
    }
    std::vector<AirbaseInfo> loaded;
    try {
        AirfieldsLoader::LoadAirfieldsFrom(text, loaded);
    } catch (const AirfieldsLoadError& error) {
        throw ImportError(std::string("the airfields file would not load (") + error.what() + "); nothing written");
    }
    if (loaded != built) {
        throw ImportError("the airfields file would not read back as built; nothing written");
    }
    return text;
}

// The user's file as the loader hands it to TinyXML: normalised like a file
// TinyXML loads itself, and with each '&' that starts no reference kept as
// the '&' the user wrote, which TinyXML alone would drop.
std::string AsTheLoaderParsesIt(std::string_view userFile)
{
    const std::string text = XmlBoundsScan::Normalise(userFile);
    XmlBoundsScan::Findings findings;
    XmlBoundsScan::Accepts(
        text, {AirfieldsLoader::kMaxNesting, AirfieldsLoader::kMaxAttributes, AirfieldsLoader::kMaxNodes}, &findings);
    return findings.bareAmpersands.empty() ? text : XmlBoundsScan::KeepBareAmpersands(text, findings.bareAmpersands);
}

}  // namespace

std::string AirfieldsDocument::Fresh(const std::vector<ImportedAirfield>& airfields)
{
    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    document.LinkEndChild(new TiXmlComment(kProvenance));
    auto* root = new TiXmlElement("Airfields");
    document.LinkEndChild(root);
    for (const ImportedAirfield& airfield : airfields) {
        root->LinkEndChild(NewAirbase(airfield));
    }
    return Printed(document, Renumber(*root));
}

std::string AirfieldsDocument::Merge(std::string_view userFile, const std::vector<ImportedAirfield>& airfields)
{
    TiXmlDocument document;
    document.Parse(AsTheLoaderParsesIt(userFile).c_str());
    TiXmlElement* root = document.FirstChildElement();
    ImportIndex index(airfields);
    for (TiXmlElement* airbase = root->FirstChildElement(); airbase; airbase = airbase->NextSiblingElement()) {
        const std::string icao = AirfieldsLoader::ElementText(*airbase->FirstChildElement("icao"));
        if (const ImportedAirfield* imported = index.Match(icao, airbase->Attribute(kIdentAttribute))) {
            FillIn(*airbase, *imported);
        }
    }
    for (size_t i = 0; i < airfields.size(); ++i) {
        if (!index.Taken(i)) {
            root->LinkEndChild(NewAirbase(airfields[i]));
        }
    }
    return Printed(document, Renumber(*root));
}

void AirfieldsDocument::RefuseBeyondLimits(size_t count)
{
    throw ImportError(std::to_string(count) +
                      " airfields are more than Pistevo loads (a file of 4 MiB, about 8,000 airfields); nothing "
                      "written: narrow the selection with --country, --region, --near and --radius, or --type");
}
