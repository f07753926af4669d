/*
 * Checks the display strings that AirbaseInfo builds from its text fields, then its plain
 * accessors and its copying. Coordinates and joined fields are table-driven: a parameterised test
 * fills a fresh AirbaseInfo from each row, calls one format method and compares the result byte
 * for byte. The rows for short and empty input pin down that the separators are written even where
 * the text between them is missing. No state passes from one case to the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/AirbaseInfo.h"

namespace {

// One row for either coordinate suite. The suites are instantiated without a name generator, so
// tests are numbered, and `what` is what tells the rows apart in a failure.
struct CoordinateCase {
    const char* what;
    // Degrees, minutes, seconds and hemisphere run together, with no separators: 413625N for a
    // latitude, 0414512E for a longitude.
    std::string compact;
    // Literals break after \xB0 where a digit follows, because a hex escape takes in every hex
    // digit after it: "\xB036" would be one oversized escape.
    std::string formatted;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CoordinateCase; without it a failure would print the row as raw bytes.
void PrintTo(const CoordinateCase& c, std::ostream* os)
{
    *os << c.what;
}

// Latitude and Longitude take the same row type but are separate fixtures, so that each gets its
// own table and its own test body.
class Latitude : public testing::TestWithParam<CoordinateCase> {};
class Longitude : public testing::TestWithParam<CoordinateCase> {};

// The expected strings cut a latitude at bytes 2, 4, 6 and 7, whatever those bytes are. The row
// with \xC3\xA9 shows it: the character is split by the degree sign, the seconds become 62, the 5
// lands in the hemisphere's place and the N drops off.
TEST_P(Latitude, Formats)
{
    AirbaseInfo airbase;
    airbase.lati = GetParam().compact;
    EXPECT_EQ(airbase.FormatLatitude(), GetParam().formatted);
}

TEST_P(Longitude, Formats)
{
    AirbaseInfo airbase;
    airbase.longi = GetParam().compact;
    EXPECT_EQ(airbase.FormatLongitude(), GetParam().formatted);
}

// The degree sign is byte 0xB0; the seconds mark is two apostrophes.
INSTANTIATE_TEST_SUITE_P(Cases, Latitude,
                         testing::Values(CoordinateCase{"full", "413625N",
                                                        "41\xB0"
                                                        "36'25''N"},
                                         CoordinateCase{"six bytes: no hemisphere", "413625",
                                                        "41\xB0"
                                                        "36'25''"},
                                         CoordinateCase{"longer: bytes from 7 on dropped", "413625N123",
                                                        "41\xB0"
                                                        "36'25''N"},
                                         CoordinateCase{"not validated", "ab cd?Z", "ab\xB0 c'd?''Z"},
                                         CoordinateCase{"cut by byte, not by character",
                                                        "4\xC3\xA9"
                                                        "3625N",
                                                        "4\xC3\xB0\xA9"
                                                        "3'62''5"},
                                         // Shorter than six bytes: the pieces that exist.
                                         CoordinateCase{"five bytes", "41362",
                                                        "41\xB0"
                                                        "36'2''"},
                                         CoordinateCase{"four bytes", "4136",
                                                        "41\xB0"
                                                        "36'''"},
                                         CoordinateCase{"three bytes", "413",
                                                        "41\xB0"
                                                        "3'''"},
                                         CoordinateCase{"one byte", "4", "4\xB0'''"},
                                         CoordinateCase{"empty", "", "\xB0'''"}));

// Degrees take three bytes here, so each later cut falls one byte further on than for a latitude:
// 0414512E gives 041, 45, 12 and E. With 0414 a single byte is left for the minutes, and the marks
// still follow it: 4'''.
INSTANTIATE_TEST_SUITE_P(Cases, Longitude,
                         testing::Values(CoordinateCase{"full", "0414512E",
                                                        "041\xB0"
                                                        "45'12''E"},
                                         CoordinateCase{"seven bytes: no hemisphere", "0414512",
                                                        "041\xB0"
                                                        "45'12''"},
                                         CoordinateCase{"longer: bytes from 8 on dropped", "0414512EW",
                                                        "041\xB0"
                                                        "45'12''E"},
                                         CoordinateCase{"six bytes", "041451",
                                                        "041\xB0"
                                                        "45'1''"},
                                         CoordinateCase{"four bytes", "0414",
                                                        "041\xB0"
                                                        "4'''"},
                                         CoordinateCase{"two bytes", "04", "04\xB0'''"},
                                         CoordinateCase{"empty", "", "\xB0'''"}));

// Carries the airbase and the method to call on it, so one test body serves several format
// methods.
struct JoinCase {
    const char* what;
    AirbaseInfo airbase;
    // Only a const method without arguments that returns std::string by value fits this type.
    std::string (AirbaseInfo::*format)() const;
    std::string expected;
};

void PrintTo(const JoinCase& c, std::ostream* os)
{
    *os << c.what;
}

// Lets a table row build its airbase in one expression, with one or two fields set and the rest
// left as AirbaseInfo initialises them.
AirbaseInfo With(std::string AirbaseInfo::*field, std::string value, std::string AirbaseInfo::*other = nullptr,
                 std::string otherValue = {})
{
    AirbaseInfo airbase;
    airbase.*field = std::move(value);
    // Writing through a null member pointer is undefined; null means that only the first field is
    // wanted, and `otherValue` is then ignored.
    if (other != nullptr) {
        airbase.*other = std::move(otherValue);
    }
    return airbase;
}

class Joins : public testing::TestWithParam<JoinCase> {};

TEST_P(Joins, Concatenate)
{
    const JoinCase& c = GetParam();
    // The outer parentheses are needed, as a call binds tighter than `.*`.
    EXPECT_EQ((c.airbase.*c.format)(), c.expected);
}

// Separators do not depend on the fields: the four spaces between the ILS values stay when either
// or both are empty, and an empty elevation leaves two spaces before "ft".
INSTANTIATE_TEST_SUITE_P(
    Cases, Joins,
    testing::Values(
        JoinCase{"number and name", With(&AirbaseInfo::number, "7", &AirbaseInfo::name, "Alpha"),
                 &AirbaseInfo::FormatNumberAndName, "7.Alpha"},
        JoinCase{"no number, no name", {}, &AirbaseInfo::FormatNumberAndName, "."},
        JoinCase{"both ILS", With(&AirbaseInfo::ils, "110.30", &AirbaseInfo::ils2, "108.90"),
                 &AirbaseInfo::FormatIlsPair, "110.30    108.90"},
        JoinCase{"no ILS", {}, &AirbaseInfo::FormatIlsPair, "    "},
        JoinCase{"first ILS only", With(&AirbaseInfo::ils, "110.30"), &AirbaseInfo::FormatIlsPair, "110.30    "},
        JoinCase{"second ILS only", With(&AirbaseInfo::ils2, "108.90"), &AirbaseInfo::FormatIlsPair, "    108.90"},
        JoinCase{"elevation", With(&AirbaseInfo::elevation, "1234"), &AirbaseInfo::FormatElevation, "Elev: 1234 ft"},
        JoinCase{"no elevation", {}, &AirbaseInfo::FormatElevation, "Elev:  ft"}));

// The values all differ, so an accessor that returned a neighbour's field would fail.
TEST(AirbaseInfo, AccessorsHandOutTheirOwnFieldUnchanged)
{
    AirbaseInfo airbase;
    airbase.icao = "UGSB";
    airbase.tower = "131.0";
    airbase.tacan = "16X";
    airbase.ils2 = "110.30";
    airbase.adfouter = "430";
    airbase.adfinner = "215";
    airbase.runway = "13/31";
    airbase.runway2 = "04/22";
    // The outer spaces and the lone 0xB0 byte would expose any trimming or re-encoding.
    airbase.notes = "  spaced \xB0 ";
    EXPECT_EQ(airbase.GetIcao(), "UGSB");
    EXPECT_EQ(airbase.GetTower(), "131.0");
    EXPECT_EQ(airbase.GetTacan(), "16X");
    EXPECT_EQ(airbase.GetIls2(), "110.30");
    EXPECT_EQ(airbase.GetAdfOuter(), "430");
    EXPECT_EQ(airbase.GetAdfInner(), "215");
    EXPECT_EQ(airbase.GetRunway(), "13/31");
    EXPECT_EQ(airbase.GetRunway2(), "04/22");
    EXPECT_EQ(airbase.GetNotes(), "  spaced \xB0 ");
}

TEST(AirbaseInfo, ACopyIsEqualAndIndependent)
{
    AirbaseInfo original;
    original.number = "3";
    original.name = "Kutaisi";
    original.notes = "long notes";
    AirbaseInfo copy = original;
    EXPECT_EQ(copy, original);
    // One edit in place and one clear: if the copy shared its text with the original, either would
    // show in the checks below.
    copy.name[0] = 'X';
    copy.notes.clear();
    EXPECT_EQ(original.name, "Kutaisi");
    EXPECT_EQ(original.notes, "long notes");
}

}  // namespace
