#include "applet/modes/CheckMode.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <ostream>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "applet/airfields/IcaoCode.h"
#include "applet/modes/CommandLine.h"
#include "applet/pages/ColorPage.h"
#include "applet/pages/MonoPage.h"
#include "applet/pages/WideText.h"
#include "base/Utf8.h"
#include "data/AirbaseFields.h"

namespace {

// The place of the "icao" element among an airbase's fields.
constexpr size_t kIcaoField = 2;

// The narrow text as the pages show it: through the ANSI code page to UTF-16,
// then out as UTF-8.
std::string Shown(const std::string& narrow)
{
    return pistevo::Utf16ToUtf8(WideText::FromAnsi(narrow));
}

// A warning names this many of a text's characters, and counts the rest.
constexpr size_t kListedCharacters = 5;

// "U+0E2A, U+0E38 and 3 more": code points, never the characters themselves,
// which could be controls that break the line.
std::string CharacterList(const DWORD* listed, int count)
{
    std::string result;
    const int shown = std::min(count, static_cast<int>(kListedCharacters));
    for (int i = 0; i < shown; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(listed[i]));
        result += (i == 0 ? "" : ", ") + std::string(code);
    }
    if (count > shown) {
        result += " and " + std::to_string(count - shown) + " more";
    }
    return result;
}

nlohmann::ordered_json Utf8Array(const std::vector<std::u16string>& texts)
{
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const std::u16string& text : texts) {
        array.push_back(pistevo::Utf16ToUtf8(text));
    }
    return array;
}

}  // namespace

CheckMode::CheckMode(AirfieldsLocation airfields) : m_airfields(std::move(airfields)) {}

int CheckMode::Run(std::ostream& out, std::ostream& err) const
{
    std::vector<AirbaseInfo> airbases;
    AirfieldsLoadReport report;
    try {
        m_airfields.Load(airbases, &report);
    } catch (const AirfieldsLoadError& error) {
        err << m_airfields.FailureMessage(error) << '\n';
        return CommandLine::kExitFailure;
    }
    CheckWarnings warnings(m_airfields.Path());
    CheckLoaded(airbases, report, warnings);
    if (airbases.empty()) {
        // Not an error: the applet runs on such a file and says so on its pages.
        warnings.Print(err);
        err << m_airfields.Path() << ": no airfields\n";
        return CommandLine::kExitSuccess;
    }
    std::string lines;
    for (size_t index = 0; index < airbases.size(); ++index) {
        lines += JsonLine(index, airbases[index]) + '\n';
    }
    out << lines << std::flush;
    // After the lines, where a terminal keeps them in sight.
    warnings.Print(err);
    if (!out) {
        err << "pistevo: cannot write the airfields to the standard output\n";
        return CommandLine::kExitFailure;
    }
    return CommandLine::kExitSuccess;
}

void CheckMode::CheckLoaded(const std::vector<AirbaseInfo>& airbases, const AirfieldsLoadReport& report,
                            CheckWarnings& warnings)
{
    CheckBareAmpersands(report, warnings);
    CheckDuplicateIcaoCodes(airbases, report, warnings);
    CheckCharacterCoverage(airbases, report, warnings);
}

void CheckMode::CheckBareAmpersands(const AirfieldsLoadReport& report, CheckWarnings& warnings)
{
    for (size_t line : report.bareAmpersands) {
        warnings.Warn("bare &", line,
                      "an & that starts no character reference is kept as it stands; write &amp; for it");
    }
}

void CheckMode::CheckDuplicateIcaoCodes(const std::vector<AirbaseInfo>& airbases, const AirfieldsLoadReport& report,
                                        CheckWarnings& warnings)
{
    std::map<std::string, size_t> first;  // the index of the first airfield of each code
    for (size_t index = 0; index < airbases.size(); ++index) {
        const std::string key = IcaoCode::Key(airbases[index].icao);
        if (key.empty()) {
            continue;
        }
        const auto [found, added] = first.try_emplace(key, index);
        if (added) {
            continue;
        }
        const size_t earlier = found->second;
        warnings.Warn("duplicate ICAO code", report.airbases[index].fields[kIcaoField],
                      AirfieldsLoadReport::AirfieldName(index + 1, airbases[index].icao) +
                          ": duplicate ICAO code, as " +
                          AirfieldsLoadReport::AirfieldName(earlier + 1, airbases[earlier].icao) + " (line " +
                          std::to_string(report.airbases[earlier].fields[kIcaoField]) + ")");
    }
}

void CheckMode::CheckCharacterCoverage(const std::vector<AirbaseInfo>& airbases, const AirfieldsLoadReport& report,
                                       CheckWarnings& warnings)
{
    // Whatever the face, the faces that fill in for it are every installed
    // face that adds characters, so one font answers for both pages.
    LOGFONTW logfont{};
    logfont.lfHeight = -16;
    std::u16string(u"Arial").copy(logfont.lfFaceName, LF_FACESIZE - 1);
    HFONT font = CreateFontIndirectW(&logfont);
    if (font == nullptr) {
        return;
    }
    for (size_t index = 0; index < airbases.size(); ++index) {
        for (size_t field = 0; field < kAirbaseFields.size(); ++field) {
            const std::u16string shown = WideText::FromAnsi(airbases[index].*kAirbaseFields[field].text);
            std::array<DWORD, kListedCharacters> missing{};
            const int count = GetMissingGlyphCharactersW(font, shown.data(), static_cast<int>(shown.size()),
                                                         missing.data(), static_cast<int>(missing.size()));
            if (count <= 0) {
                continue;
            }
            warnings.Warn(
                "characters no installed font has", report.airbases[index].fields[field],
                AirfieldsLoadReport::AirfieldName(index + 1, airbases[index].icao) + ": " + "the " +
                    std::string(kAirbaseFields[field].name) +
                    " field has characters that no installed font has: " + CharacterList(missing.data(), count));
        }
    }
    DeleteObject(font);
}

std::string CheckMode::JsonLine(size_t index, const AirbaseInfo& airbase)
{
    // Keys in the order of the record, not sorted.
    nlohmann::ordered_json fields;
    fields["number"] = Shown(airbase.number);
    fields["name"] = Shown(airbase.name);
    fields["icao"] = Shown(airbase.icao);
    fields["lati"] = Shown(airbase.lati);
    fields["longi"] = Shown(airbase.longi);
    fields["tower"] = Shown(airbase.tower);
    fields["tacan"] = Shown(airbase.tacan);
    fields["ils"] = Shown(airbase.ils);
    fields["ils2"] = Shown(airbase.ils2);
    fields["adfouter"] = Shown(airbase.adfouter);
    fields["adfinner"] = Shown(airbase.adfinner);
    fields["runway"] = Shown(airbase.runway);
    fields["runway2"] = Shown(airbase.runway2);
    fields["elevation"] = Shown(airbase.elevation);
    fields["notes"] = Shown(airbase.notes);

    nlohmann::ordered_json formatted;
    formatted["FormatNumberAndName"] = Shown(airbase.FormatNumberAndName());
    formatted["FormatLatitude"] = Shown(airbase.FormatLatitude());
    formatted["FormatLongitude"] = Shown(airbase.FormatLongitude());
    formatted["FormatIlsPair"] = Shown(airbase.FormatIlsPair());
    formatted["FormatElevation"] = Shown(airbase.FormatElevation());

    nlohmann::ordered_json line;
    line["index"] = index;
    line["fields"] = std::move(fields);
    line["formatted"] = std::move(formatted);
    line["mono"] = Utf8Array(MonoPage::TextsOf(&airbase));
    line["color"] = Utf8Array(ColorPage::TextsOf(&airbase));
    return line.dump();
}
