/*
 * Loads the airfields file once, writes warnings about doubtful entries to the error stream and
 * puts each airfield on the output as a line of JSON. Run drives it: the load fills the airfield
 * list and a report of line numbers, CheckLoaded turns these into warnings, and JsonLine builds
 * the output. The list and the report are matched by index, so both must come from the same load.
 * Warnings leave the exit code alone; a failed load or write sets it.
 */
#include "applet/CheckMode.h"

#include <map>
#include <ostream>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "applet/ColorPage.h"
#include "applet/CommandLine.h"
#include "applet/IcaoCode.h"
#include "applet/MonoPage.h"
#include "base/Utf8.h"
#include "applet/WideText.h"

namespace {

// The place of the "icao" element among an airbase's fields.
constexpr size_t kIcaoField = 2;

// The narrow text as the pages show it: through the ANSI code page to UTF-16,
// then out as UTF-8.
std::string Shown(const std::string& narrow)
{
    // The JSON library's dump() throws on a string that is not valid UTF-8, so raw field bytes
    // must not go into the JSON without this conversion.
    return pistevo::Utf16ToUtf8(WideText::FromAnsi(narrow));
}

nlohmann::ordered_json Utf8Array(const std::vector<std::u16string>& texts)
{
    // Made an array explicitly: a default value is null, and an empty list would then print as
    // null instead of [].
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const std::u16string& text : texts) {
        array.push_back(pistevo::Utf16ToUtf8(text));
    }
    return array;
}

}  // namespace

CheckMode::CheckMode(AirfieldsLocation airfields) : airfields(std::move(airfields)) {}

int CheckMode::Run(std::ostream& out, std::ostream& err) const
{
    std::vector<AirbaseInfo> airbases;
    AirfieldsLoadReport report;
    try {
        airfields.Load(airbases, &report);
    } catch (const AirfieldsLoadError& error) {
        err << airfields.FailureMessage(error) << '\n';
        return CommandLine::kExitFailure;
    }
    CheckWarnings warnings(airfields.Path());
    // Runs before the test for an empty list, so that a file without airfields still gets its
    // warnings.
    CheckLoaded(airbases, report, warnings);
    if (airbases.empty()) {
        // Not an error: the applet runs on such a file and says so on its pages.
        warnings.Print(err);
        err << airfields.Path() << ": no airfields\n";
        return CommandLine::kExitSuccess;
    }
    std::string lines;
    for (size_t index = 0; index < airbases.size(); ++index) {
        lines += JsonLine(index, airbases[index]) + '\n';
    }
    // The flush brings out a write error that buffering would hide until after the stream is
    // tested below.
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
}

void CheckMode::CheckBareAmpersands(const AirfieldsLoadReport& report, CheckWarnings& warnings)
{
    for (size_t line : report.bareAmpersands) {
        warnings.Warn("bare &", line, "an & that starts no character reference is kept as it stands; write &amp; for it");
    }
}

void CheckMode::CheckDuplicateIcaoCodes(const std::vector<AirbaseInfo>& airbases, const AirfieldsLoadReport& report,
                                        CheckWarnings& warnings)
{
    std::map<std::string, size_t> first;  // the index of the first airfield of each code
    for (size_t index = 0; index < airbases.size(); ++index) {
        const std::string key = IcaoCode::Key(airbases[index].icao);
        // An empty key takes no part; otherwise the second airfield with one would count as a
        // duplicate of the first.
        if (key.empty()) {
            continue;
        }
        // try_emplace keeps an existing entry, so later duplicates are all compared with the
        // first. With one key at indexes 0, 4 and 7, the warnings for 4 and 7 both point to 0; the
        // names count from 1, so they are given as 5, 8 and 1.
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
    // Without an indent dump() writes no line breaks, and it escapes those inside a text, so an
    // airfield stays on one line.
    return line.dump();
}
