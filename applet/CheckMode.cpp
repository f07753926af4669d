/*
 * Turns a loaded airfields list into JSON text, one line per airfield, and maps the outcome to an
 * exit status. Run loads the records through the airfields location, has JsonLine build each line,
 * and writes them in one go once all are ready. JsonLine takes the page texts from the static
 * TextsOf of MonoPage and ColorPage, so no page object has to be built for it.
 */
#include "applet/CheckMode.h"

#include <ostream>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "applet/ColorPage.h"
#include "applet/CommandLine.h"
#include "applet/MonoPage.h"
#include "applet/Utf8.h"
#include "applet/WideText.h"

namespace {

// The narrow text as the pages show it: through the ANSI code page to UTF-16,
// then out as UTF-8.
std::string Shown(const std::string& narrow)
{
    return Utf16ToUtf8(WideText::FromAnsi(narrow));
}

nlohmann::ordered_json Utf8Array(const std::vector<std::u16string>& texts)
{
    // Starting from array() makes an empty list print as []; a default-constructed value would
    // print as null.
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const std::u16string& text : texts) {
        array.push_back(Utf16ToUtf8(text));
    }
    return array;
}

}  // namespace

CheckMode::CheckMode(AirfieldsLocation airfields) : airfields(std::move(airfields)) {}

int CheckMode::Run(std::ostream& out, std::ostream& err) const
{
    std::vector<AirbaseInfo> airbases;
    try {
        airfields.Load(airbases);
    } catch (const AirfieldsLoadError& error) {
        err << airfields.FailureMessage(error) << '\n';
        return CommandLine::kExitFailure;
    }
    if (airbases.empty()) {
        // Not an error: the applet runs on such a file and says so on its pages.
        err << airfields.Path() << ": no airfields\n";
        return CommandLine::kExitSuccess;
    }
    // Collected first, so that an exception while a line is being made leaves nothing half written
    // on the output.
    std::string lines;
    for (size_t index = 0; index < airbases.size(); ++index) {
        lines += JsonLine(index, airbases[index]) + '\n';
    }
    // The flush pushes buffered text out before the test below; a failed write could otherwise
    // show only after success was returned.
    out << lines << std::flush;
    if (!out) {
        err << "pistevo: cannot write the airfields to the standard output\n";
        return CommandLine::kExitFailure;
    }
    return CommandLine::kExitSuccess;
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
    // Zero-based: the first airfield gets 0.
    line["index"] = index;
    line["fields"] = std::move(fields);
    line["formatted"] = std::move(formatted);
    line["mono"] = Utf8Array(MonoPage::TextsOf(&airbase));
    line["color"] = Utf8Array(ColorPage::TextsOf(&airbase));
    // Without an indent, dump() keeps the object on one line and escapes line breaks inside a
    // text. It throws on a string that is not valid UTF-8, so raw record bytes must not be put in
    // unconverted.
    return line.dump();
}
