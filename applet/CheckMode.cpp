#include "applet/CheckMode.h"

#include <ostream>
#include <stdexcept>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "applet/CommandLine.h"
#include "applet/Utf8.h"
#include "data/AirfieldsLoader.h"
#include "platform/win32.h"

namespace {

// The narrow text as the pages show it: through the ANSI code page to UTF-16.
std::u16string ToWide(const std::string& narrow)
{
    if (narrow.empty()) {
        return {};
    }
    const auto length = static_cast<int>(narrow.size());
    std::u16string wide(static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, narrow.data(), length, nullptr, 0)), u'\0');
    MultiByteToWideChar(CP_ACP, 0, narrow.data(), length, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

std::string Shown(const std::string& narrow)
{
    return Utf16ToUtf8(ToWide(narrow));
}

}  // namespace

CheckMode::CheckMode(std::string airfieldsFile) : airfieldsFile(std::move(airfieldsFile)) {}

int CheckMode::Run(std::ostream& out, std::ostream& err) const
{
    std::vector<AirbaseInfo> airbases;
    try {
        AirfieldsLoader(airfieldsFile).LoadAirfields(airbases);
    } catch (const std::runtime_error& error) {
        err << airfieldsFile << ": " << error.what() << '\n';
        return CommandLine::kExitFailure;
    }
    std::string lines;
    for (size_t index = 0; index < airbases.size(); ++index) {
        lines += JsonLine(index, airbases[index]) + '\n';
    }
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
    line["index"] = index;
    line["fields"] = std::move(fields);
    line["formatted"] = std::move(formatted);
    return line.dump();
}
