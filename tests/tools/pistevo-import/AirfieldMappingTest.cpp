// The mapping from the data's rows to the fifteen texts, one case per rule.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ImportFixture.h"
#include "tools/pistevo-import/AirfieldMapping.h"

namespace {

// The plain airport that each case starts from; the expected texts in the loop below are written
// for these values.
OpenAirport Airport()
{
    OpenAirport airport;
    airport.id = 1;
    airport.ident = "XGAA";
    airport.type = "medium_airport";
    airport.name = "Alpha Field";
    airport.latitude = 41.5;
    airport.longitude = 41.5;
    airport.elevationFeet = 35;
    airport.icao = "XGAA";
    return airport;
}

OpenNavaid Ndb(double kilohertz, double latitude)
{
    return {"N", "NDB", kilohertz, latitude, 41.5, ""};
}

// Both functions edit a plain starting value, so a case states only what differs from it.
struct Case {
    const char* what;
    std::function<void(OpenAirport&, OpenAirfield&)> data;
    std::function<void(AirbaseInfo&)> expected;  // changes from the plain airfield's texts
};

TEST(AirfieldMappingTest, EachRuleOfTheMapping)
{
    const Case cases[] = {
        {"the plain airfield", [](OpenAirport&, OpenAirfield&) {}, [](AirbaseInfo&) {}},
        {"no elevation, no ICAO code",
         [](OpenAirport& a, OpenAirfield&) {
             a.elevationFeet.reset();
             a.icao.clear();
         },
         [](AirbaseInfo& b) {
             b.elevation.clear();
             b.icao.clear();
         }},
        {"the first tower, the others in the notes",
         [](OpenAirport&, OpenAirfield& f) {
             // The first TWR row fills the tower field. "twr" counts as the same type, and the
             // repeated 118.1 is not noted again. Two decimals are the least written, and a third
             // appears only when needed: 118.10, but 118.275.
             f.frequencies = {
                 {"TWR", "", 118.1}, {"ATIS", "", 127.875}, {"twr", "second", 118.275}, {"TWR", "", 118.1}};
         },
         [](AirbaseInfo& b) {
             b.tower = "118.10";
             b.notes = "TWR 118.275; ATIS 127.875";
         }},
        {"noted frequencies in their order, one type's together",
         [](OpenAirport&, OpenAirfield& f) {
             // The notes follow a fixed order of types, not the order of the rows: ATIS comes
             // first though it is fifth here. Frequencies of one type are joined with a slash, and
             // MISC is left out.
             f.frequencies = {{"APP", "", 124.5}, {"GND", "", 121.9},  {"GND", "", 121.75},
                              {"MISC", "", 130},  {"ATIS", "", 127.8}, {"CTAF", "", 122.8}};
         },
         [](AirbaseInfo& b) { b.notes = "ATIS 127.80; GND 121.90/121.75; APP 124.50; CTAF 122.80"; }},
        {"ILS pair from the type or the description, further ones in the notes",
         [](OpenAirport&, OpenAirfield& f) {
             // The runway is read from either text: "ILS RWY14" gives 14 and "RWY 28L - IBC" gives
             // 28L. Without one, only the frequency is written. A LOC row counts as an ILS too.
             // The first two rows fill the fields, the others go to the notes.
             f.frequencies = {{"ILS RWY14", "", 111.9},
                              {"APP", "ILS", 109.3},
                              {"ILS", "RWY 28L - IBC", 111.1},
                              {"LOC 19", "", 108.9}};
         },
         [](AirbaseInfo& b) {
             b.ils = "111.90 (14)";
             b.ils2 = "109.30";
             b.notes = "ILS 111.10 (28L); ILS 108.90 (19)";
         }},
        {"a row that names an ILS outside the localizer band is no ILS",
         [](OpenAirport&, OpenAirfield& f) {
             // Localizers lie between 108 and 112 MHz, so 124.5 is not one, and the row is noted
             // under its own type.
             f.frequencies = {{"APP", "ILS", 124.5}};
         },
         [](AirbaseInfo& b) { b.notes = "APP 124.50"; }},
        {"a VORTAC's channel without leading zeros; other navaids give none",
         [](OpenAirport&, OpenAirfield& f) {
             // The VOR-DME comes first and has a channel as well, yet only the VORTAC's is taken,
             // 089X as 89X.
             f.navaids = {{"KTS", "VOR-DME", 113600, 41.5, 41.5, "083X"},
                          {"FFM", "VORTAC", 114200, 41.5, 41.5, "089X"}};
         },
         [](AirbaseInfo& b) { b.tacan = "89X"; }},
        {"the first TACAN of several",
         [](OpenAirport&, OpenAirfield& f) {
             f.navaids = {{"AYT", "TACAN", 115500, 41.5, 41.5, "102X"}, {"B", "TACAN", {}, {}, {}, "016Y"}};
         },
         [](AirbaseInfo& b) { b.tacan = "102X"; }},
        {"two NDBs: the farther the outer, the nearer the inner",
         [](OpenAirport&, OpenAirfield& f) {
             // Listed nearest first, so the result shows that distance decides and not the order
             // of the rows.
             f.navaids = {Ndb(215, 41.51), Ndb(443, 41.45)};
         },
         [](AirbaseInfo& b) {
             b.adfouter = "443";
             b.adfinner = "215";
         }},
        {"three NDBs: the two nearest the field",
         [](OpenAirport&, OpenAirfield& f) {
             // The first one lies 1.5 degrees away and drops out. Of the other two, 443 is farther
             // and so the outer; 215.5 keeps its fraction, while whole numbers are written without
             // one.
             f.navaids = {Ndb(300, 43.0), Ndb(443, 41.45), Ndb(215.5, 41.51)};
         },
         [](AirbaseInfo& b) {
             b.adfouter = "443";
             b.adfinner = "215.5";
         }},
        {"a lone NDB is the outer",
         [](OpenAirport&, OpenAirfield& f) {
             // It has no position, so a single beacon must be placed without measuring a distance.
             // NDB-DME counts as an NDB.
             f.navaids = {{"LU", "NDB-DME", 430, {}, {}, ""}};
         },
         [](AirbaseInfo& b) { b.adfouter = "430"; }},
        {"the two longest open runways in metres, with their surfaces in the notes",
         [](OpenAirport&, OpenAirfield& f) {
             // The longest, 9843 feet, is closed and drops out. 8202 feet * 0.3048 is 2500 metres
             // rounded, and 7874 feet is 2400. The grass runway has no length, ranks behind both
             // and is not noted; 12/30 has no surface to note.
             f.runways = {{7874, "ASP", false, "13", "31"},
                          {9843, "CON", true, "04", "22"},
                          {{}, "GRS", false, "08", "26"},
                          {8202, "", false, "12", "30"}};
         },
         [](AirbaseInfo& b) {
             b.runway = "12/30 2500m";
             b.runway2 = "13/31 2400m";
             b.notes = "RWY 13/31 ASP";
         }},
        {"a runway without length or other end",
         [](OpenAirport&, OpenAirfield& f) {
             // Each missing part leaves out its own text: no slash without the other end, no
             // metres without a length.
             f.runways = {{{}, "", false, "H1", ""}};
         },
         [](AirbaseInfo& b) { b.runway = "H1"; }},
        {"control characters and line breaks of the data are spaces",
         [](OpenAirport& a, OpenAirfield&) { a.name = "Golf\nLine\tField"; },
         [](AirbaseInfo& b) { b.name = "Golf Line Field"; }},
        {"a name beyond its bound is cut", [](OpenAirport& a, OpenAirfield&) { a.name = std::string(200, 'n'); },
         [](AirbaseInfo& b) { b.name = std::string(AirfieldMapping::kMaxNameBytes, 'n'); }},
        {"notes keep the items that fit whole",
         [](OpenAirport&, OpenAirfield& f) {
             // The first of the 40 is the tower. The other 39 form a single TWR item that is too
             // long for the notes; it is dropped whole, not cut, and the shorter ATIS item behind
             // it still gets in.
             for (int i = 0; i < 40; ++i) {
                 f.frequencies.push_back({"TWR", "", 118.0 + i * 0.025});
             }
             f.frequencies.push_back({"ATIS", "", 127.8});
         },
         [](AirbaseInfo& b) {
             b.tower = "118.00";
             b.notes = "ATIS 127.80";
         }},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so one case's edits do not reach the next.
        OpenAirport airport = Airport();
        OpenAirfield airfield;
        c.data(airport, airfield);
        // A pointer to the local airport, which therefore has to live until Map has returned.
        airfield.airport = &airport;
        // The texts of the unedited airfield, in the order of the fields: "7" is the number handed
        // to Map, and 41.5 degrees is 41 degrees 30 minutes 00 seconds, with two digits of degrees
        // for the latitude and three for the longitude.
        AirbaseInfo expected{"7", "Alpha Field", "XGAA", "413000N", "0413000E", "", "", "", "", "", "", "",
                             "",  "35",          ""};
        c.expected(expected);
        const ImportedAirfield imported = AirfieldMapping::Map(airfield, 7);
        // All cases share one test, so the text added here is what tells which one failed.
        EXPECT_EQ(imported.ident, "XGAA") << c.what;
        EXPECT_EQ(imported.airbase, expected) << c.what;
        EXPECT_LE(imported.airbase.notes.size(), AirfieldMapping::kMaxNotesBytes) << c.what;
    }
}

}  // namespace
