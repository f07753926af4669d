/*
 * Turns one airfield's records into short display texts. Map fills the plain fields itself, then
 * passes one AirbaseInfo through the frequency, navaid and runway steps, the first and last of
 * which also share one Notes. Further towers, a third ILS and runway surfaces have no field and go
 * to the notes, while a third beacon or runway is left out. The order of the steps matters:
 * surfaces get only the room in the notes that the frequencies leave.
 */
#include "tools/pistevo-import/AirfieldMapping.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>
#include <vector>

#include "tools/pistevo-import/AsciiCase.h"
#include "tools/pistevo-import/CleanText.h"
#include "tools/pistevo-import/GreatCircle.h"
#include "tools/pistevo-import/RadioText.h"

namespace {

constexpr size_t kMaxCodeBytes = 16;
constexpr size_t kMaxPieceBytes = 24;  // a runway end or a surface
// The localizer band; a row that names an ILS outside it is something else.
constexpr double kLowestIls = 108.0;
constexpr double kHighestIls = 112.0;
// The frequencies the notes list, in this order, after the other towers.
constexpr std::array<std::string_view, 7> kNotedTypes = {"ATIS", "GND", "APP", "DEP", "CTAF", "AFIS", "UNIC"};

bool IsIls(const OpenFrequency& frequency)
{
    // The upper bound is excluded: 111.95 passes, 112.0 does not. Being in the band is not enough;
    // the type or the description must name an ILS as well.
    return frequency.megahertz >= kLowestIls && frequency.megahertz < kHighestIls &&
           (RadioText::NamesIls(frequency.type) || RadioText::NamesIls(frequency.description));
}

std::string IlsText(const OpenFrequency& frequency)
{
    // A runway in the type wins over one in the description; with neither, the frequency stands
    // alone.
    auto runway = RadioText::IlsRunway(frequency.type);
    if (!runway) {
        runway = RadioText::IlsRunway(frequency.description);
    }
    return RadioText::Megahertz(frequency.megahertz) + (runway ? " (" + *runway + ")" : "");
}

// The notes: whole items joined by "; ", as many as fit.
class Notes {
public:
    void Add(const std::string& item)
    {
        const std::string joined = text.empty() ? item : text + "; " + item;
        // An item that does not fit is skipped whole, yet a later, shorter one may still go in:
        // after 150 bytes, an item of 9 would make 161 with the separator and is left out, while
        // one of 8 makes 160 and fits.
        if (!item.empty() && joined.size() <= AirfieldMapping::kMaxNotesBytes) {
            text = joined;
        }
    }
    const std::string& Text() const { return text; }

private:
    std::string text;
};

// Radio: the first tower, the ILS pair and the noted frequencies.
void MapFrequencies(const std::vector<OpenFrequency>& frequencies, AirbaseInfo& airbase, Notes& notes)
{
    std::vector<std::string> ils;
    std::vector<std::string> towers;
    std::array<std::vector<std::string>, kNotedTypes.size()> noted;
    // Compares finished texts and keeps the order of the data: a tower frequency given twice stays
    // one entry, while one ILS frequency with two different runways stays two.
    const auto addOnce = [](std::vector<std::string>& list, std::string value) {
        if (std::find(list.begin(), list.end(), value) == list.end()) {
            list.push_back(std::move(value));
        }
    };
    for (const OpenFrequency& frequency : frequencies) {
        const std::string type = AsciiCase::Upper(frequency.type);
        // Tested before the type, so a TWR row in the band whose description names an ILS counts
        // as an ILS and not as a tower.
        if (IsIls(frequency)) {
            addOnce(ils, IlsText(frequency));
        } else if (type == "TWR") {
            addOnce(towers, RadioText::Megahertz(frequency.megahertz));
        } else if (const auto kind = std::find(kNotedTypes.begin(), kNotedTypes.end(), type);
                   kind != kNotedTypes.end()) {
            // The type's place in kNotedTypes picks its list, so the notes follow that order and
            // not the order of the rows. Types not listed there are left out.
            addOnce(noted[static_cast<size_t>(kind - kNotedTypes.begin())], RadioText::Megahertz(frequency.megahertz));
        }
    }
    airbase.tower = towers.empty() ? "" : towers[0];
    airbase.ils = ils.size() > 0 ? ils[0] : "";
    airbase.ils2 = ils.size() > 1 ? ils[1] : "";
    // Joins the values from index "from" on: towers A, B and C leave A in the tower field and give
    // "TWR B/C" here. With no values left the item is empty, and Notes::Add skips it.
    const auto list = [](std::string_view label, const std::vector<std::string>& values, size_t from) {
        std::string item;
        for (size_t i = from; i < values.size(); ++i) {
            item += (item.empty() ? std::string(label) + " " : "/") + values[i];
        }
        return item;
    };
    notes.Add(list("TWR", towers, 1));
    for (size_t i = 0; i < kNotedTypes.size(); ++i) {
        notes.Add(list(kNotedTypes[i], noted[i], 0));
    }
    for (size_t i = 2; i < ils.size(); ++i) {
        notes.Add("ILS " + ils[i]);
    }
}

double DistanceFrom(const OpenAirport& airport, const OpenNavaid& navaid)
{
    if (!navaid.latitude || !navaid.longitude) {
        // A beacon without a position sorts behind those that have one, but can still fill a field
        // when fewer than two others are known.
        return std::numeric_limits<double>::infinity();
    }
    return GreatCircle::Kilometres({airport.latitude, airport.longitude}, {*navaid.latitude, *navaid.longitude});
}

// The TACAN channel, and the two NDBs nearest the field: the farther of them
// the outer, the nearer the inner; a lone one is the outer.
void MapNavaids(const OpenAirport& airport, const std::vector<OpenNavaid>& navaids, AirbaseInfo& airbase)
{
    std::vector<std::pair<double, std::string>> beacons;
    for (const OpenNavaid& navaid : navaids) {
        const std::string type = AsciiCase::Upper(navaid.type);
        // The first channel found wins; one that comes out empty leaves the field open for the
        // next TACAN or VORTAC.
        if ((type == "TACAN" || type == "VORTAC") && airbase.tacan.empty()) {
            airbase.tacan = RadioText::TacanChannel(navaid.dmeChannel);
        } else if ((type == "NDB" || type == "NDB-DME") && navaid.kilohertz && *navaid.kilohertz > 0) {
            beacons.emplace_back(DistanceFrom(airport, navaid), RadioText::Kilohertz(*navaid.kilohertz));
        }
    }
    // Beacons at 20, 3 and 8 km sort to 3, 8 and 20: the one at 3 becomes the inner, the one at 8
    // the outer, and the last is dropped. Equal distances keep the order of the data.
    std::stable_sort(beacons.begin(), beacons.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (beacons.size() == 1) {
        airbase.adfouter = beacons[0].second;
    } else if (beacons.size() >= 2) {
        airbase.adfouter = beacons[1].second;
        airbase.adfinner = beacons[0].second;
    }
}

std::string RunwayEnds(const OpenRunway& runway)
{
    const std::string low = CleanText::Of(runway.lowEnd, kMaxPieceBytes);
    const std::string high = CleanText::Of(runway.highEnd, kMaxPieceBytes);
    // With one end missing the other stands without a slash; with both missing the result is
    // empty, which the callers test for.
    return low.empty() || high.empty() ? low + high : low + "/" + high;
}

// The two longest open runways, and their surfaces for the notes.
void MapRunways(const std::vector<OpenRunway>& runways, AirbaseInfo& airbase, Notes& notes)
{
    std::vector<const OpenRunway*> open;
    for (const OpenRunway& runway : runways) {
        // A runway needs ends or a length to be worth a field; a surface alone does not count.
        if (!runway.closed && (!RunwayEnds(runway).empty() || runway.lengthFeet)) {
            open.push_back(&runway);
        }
    }
    std::stable_sort(open.begin(), open.end(), [](const OpenRunway* a, const OpenRunway* b) {
        // An unknown length counts as -1 and so sorts behind every known one, even a length of 0.
        return a->lengthFeet.value_or(-1) > b->lengthFeet.value_or(-1);
    });
    std::string* fields[] = {&airbase.runway, &airbase.runway2};
    for (size_t i = 0; i < open.size() && i < 2; ++i) {
        const std::string ends = RunwayEnds(*open[i]);
        const std::string length = open[i]->lengthFeet ? RadioText::Metres(*open[i]->lengthFeet) : "";
        *fields[i] = ends.empty() || length.empty() ? ends + length : ends + " " + length;
        const std::string surface = CleanText::Of(open[i]->surface, kMaxPieceBytes);
        if (!surface.empty()) {
            // A runway without ends is named by its rank: the second longest goes into the notes
            // as "RWY 2" and its surface.
            notes.Add("RWY " + (ends.empty() ? std::to_string(i + 1) : ends) + " " + surface);
        }
    }
}

}  // namespace

ImportedAirfield AirfieldMapping::Map(const OpenAirfield& airfield, size_t number)
{
    // The airport must be set; it is used without a test.
    const OpenAirport& airport = *airfield.airport;
    ImportedAirfield imported;
    imported.ident = CleanText::Of(airport.ident, kMaxCodeBytes);
    AirbaseInfo& airbase = imported.airbase;
    airbase.number = std::to_string(number);
    airbase.name = CleanText::Of(airport.name, kMaxNameBytes);
    airbase.icao = CleanText::Of(airport.icao, kMaxCodeBytes);
    airbase.lati = RadioText::Latitude(airport.latitude);
    airbase.longi = RadioText::Longitude(airport.longitude);
    airbase.elevation = airport.elevationFeet ? RadioText::Feet(*airport.elevationFeet) : "";
    Notes notes;
    MapFrequencies(airfield.frequencies, airbase, notes);
    MapNavaids(airport, airfield.navaids, airbase);
    MapRunways(airfield.runways, airbase, notes);
    airbase.notes = notes.Text();
    return imported;
}
