// The texts the import writes from the data's numbers and free text.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tools/pistevo-import/CleanText.h"
#include "tools/pistevo-import/RadioText.h"

namespace {

// Tests the small pure functions that turn numbers and free text from the data into the texts of
// an airfield. They are grouped by kind: frequencies, TACAN channels, ILS descriptions,
// coordinates, lengths and general cleaning. Input that cannot be understood gives an empty text
// or no value instead of an error.
TEST(RadioTextTest, FrequenciesHaveTwoDecimalsOrThreeWhereTheThirdIsNotZero)
{
    const struct {
        // Rounding to three decimals comes before the third is judged: 121.9999 becomes 122.000
        // and is written 122.00, while 118.275 keeps all three.
        double megahertz;
        const char* text;
    } cases[] = {{118.1, "118.10"},  {120, "120.00"},      {118.275, "118.275"}, {127.875, "127.875"},
                 {122.95, "122.95"}, {121.9999, "122.00"}, {110.3, "110.30"}};
    for (const auto& c : cases) {
        EXPECT_EQ(RadioText::Megahertz(c.megahertz), c.text) << c.megahertz;
    }
    EXPECT_EQ(RadioText::Kilohertz(430), "430");
    EXPECT_EQ(RadioText::Kilohertz(415.5), "415.5");
}

TEST(RadioTextTest, TacanChannelsLoseTheirLeadingZeros)
{
    const struct {
        // Up to three digits and an X or Y in either case. 000X keeps one zero, and anything else,
        // even a trailing space, gives an empty text.
        const char* channel;
        const char* text;
    } cases[] = {{"083X", "83X"}, {"102X", "102X"}, {"016Y", "16Y"}, {"7x", "7X"},  {"000X", "0X"},
                 {"", ""},        {"83", ""},       {"X", ""},       {"1234X", ""}, {"83X ", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(RadioText::TacanChannel(c.channel), c.text) << c.channel;
    }
}

TEST(RadioTextTest, IlsRowsAreKnownByTheirWordsAndNameTheirRunway)
{
    const struct {
        const char* text;
        // Whether the text names an ILS is judged apart from the runway: "RWY 10L - IUC" has a
        // runway but no ILS. LOC counts only as a word of its own, so LOCKHEED does not match.
        bool ils;
        // The first runway end named, so 32/14 gives 32. It is absent when the number is no
        // runway, as in 110.3 or 45, since runway numbers end at 36.
        std::optional<std::string> runway;
    } cases[] = {
        {"ILS", true, std::nullopt},
        {"ILS RWY14", true, "14"},
        {"RWY 13 ILS", true, "13"},
        {"LOC 19", true, "19"},
        {"LOC19 ILS CAT I", true, "19"},
        {"ILS RW27", true, "27"},
        {"ILS Rw 32/14", true, "32"},
        {"Runway 07/25 ILS", true, "07"},
        {"RWY 10L - IUC", false, "10L"},
        {"ILS pista 09", true, "09"},
        {"ILS - IEN", true, std::nullopt},
        {"ILS 17", true, "17"},
        {"LOC/DME", true, std::nullopt},
        {"Localizer 31R", true, "31R"},
        {"Kingston Radio, 0615-2300 local", false, std::nullopt},
        {"LOCKHEED", false, std::nullopt},
        {"Locktow Info", false, std::nullopt},
        {"ILS freq 110.3", true, std::nullopt},
        {"ILS RWY 45", true, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RadioText::NamesIls(c.text), c.ils) << c.text;
        EXPECT_EQ(RadioText::IlsRunway(c.text), c.runway) << c.text;
    }
}

TEST(RadioTextTest, CoordinatesAreRoundedToTheNearestSecond)
{
    const struct {
        // Rounding has to carry over: 10.999999 degrees are 39599.9964 seconds, which round to
        // 39600, exactly 11 degrees. The sign is judged after rounding, so a tiny negative value
        // is N or E. Both functions get the same degrees, and Latitude does not limit its range.
        double degrees;
        const char* latitude;
        const char* longitude;
    } cases[] = {
        {41.6103, "413637N", "0413637E"},      // 41°36'37.08''
        {-6.08168983, "060454S", "0060454W"},  // 6°04'54.08''
        {44.954722, "445717N", "0445717E"},    // 17.0 seconds
        {10.999999, "110000N", "0110000E"},    // rounds up through the minutes and degrees
        {-0.0000001, "000000N", "0000000E"},   // no southern zero
        {90, "900000N", "0900000E"},          {-179.99999, "1800000S", "1800000W"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RadioText::Latitude(c.degrees), c.latitude) << c.degrees;
        EXPECT_EQ(RadioText::Longitude(c.degrees), c.longitude) << c.degrees;
    }
}

TEST(RadioTextTest, LengthsInFeetBecomeWholeMetres)
{
    // 8202 ft are 2499.97 m, so cutting off the decimals would give 2499; the result is rounded.
    EXPECT_EQ(RadioText::Metres(8202), "2500m");
    EXPECT_EQ(RadioText::Metres(9843), "3000m");
    EXPECT_EQ(RadioText::Feet(1624.4), "1624");
    EXPECT_EQ(RadioText::Feet(-12), "-12");
}

TEST(CleanTextTest, TextsBecomeOneLineOfWellFormedUtf8WithinTheirBound)
{
    const struct {
        std::string text;
        // The bound counts bytes, not characters, and never splits one: the eight bytes of
        // Egilssta leave room for one more, but the next letter needs two. A space left at the cut
        // is dropped, so "two words" cut at 4 gives "two".
        size_t bound;
        // Invalid bytes are replaced one by one, so a three-byte surrogate gives three replacement
        // characters, while a correctly encoded non-character gives one. Control characters count
        // as white space, and a run of that becomes a single space.
        std::string clean;
    } cases[] = {
        {"Golf\nLine\r\nField", 100, "Golf Line Field"},
        {"  Tab\tand   spaces  ", 100, "Tab and spaces"},
        {"Egilssta\xC3\xB0ir", 100, "Egilssta\xC3\xB0ir"},
        {"bad \xFF byte", 100, "bad \xEF\xBF\xBD byte"},
        {"cut \xC3", 100, "cut \xEF\xBF\xBD"},
        {"surrogate \xED\xA0\x80", 100, "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"non-character \xEF\xBF\xBE", 100, "non-character \xEF\xBF\xBD"},
        {"C1 \xC2\x85 control", 100, "C1 control"},
        {"Egilssta\xC3\xB0ir", 9, "Egilssta"},
        {"two words", 5, "two w"},
        {"two words", 4, "two"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CleanText::Of(c.text, c.bound), c.clean) << c.text;
    }
}

}  // namespace
