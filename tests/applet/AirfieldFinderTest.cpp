#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "applet/airfields/AirfieldFinder.h"

namespace {

AirbaseInfo Airfield(const std::string& number, const std::string& icao, const std::string& lati,
                     const std::string& longi)
{
    AirbaseInfo airbase;
    airbase.number = number;
    airbase.icao = icao;
    airbase.lati = lati;
    airbase.longi = longi;
    return airbase;
}

// Batumi, Kutaisi and Tbilisi in Georgia, one without coordinates, one with
// a "number" that is a code, and one of a code made of digits.
const std::vector<AirbaseInfo> kList = {
    Airfield("1", "UGSB", "413637N", "0413600E"),  Airfield("2", " ugko ", "421035N", "0423200E"),
    Airfield("03", "UGTB", "414010N", "0445716E"), Airfield("4", "XXXX", "", ""),
    Airfield("five", "5", "000000N", "0000000W"),  Airfield("6", "SYDN", "335646S", "1511038E"),
};

// The place (from 1) of the airfield found, or the reason none was.
std::string Found(const std::string& argument, const std::vector<AirbaseInfo>& list = kList)
{
    const auto request = ShowRequest::Parse(argument);
    if (!request) {
        return "(refused)";
    }
    const AirfieldFinder::Found found = AirfieldFinder::Find(*request, list);
    return found.index ? std::to_string(*found.index + 1) : found.why;
}

TEST(AirfieldFinder, FindsByNumberCodeOrNearestPosition)
{
    const struct {
        const char* argument;
        const char* found;
    } cases[] = {
        {"2", "2"},
        {"3", "3"},  // the number "03"
        {"0002", "2"},
        {"5", "5"},  // no number 5: the code "5"
        {"7", "no airfield numbered 7"},
        {"UGKO", "2"},  // the code " ugko "
        {"ugtb", "3"},
        {"UGXX", "no airfield of ICAO code UGXX"},
        {"41.6,41.6", "1"},  // Batumi
        {"42,43", "2"},      // Kutaisi, 50 km off
        {"41.7,44.9", "3"},
        {"-33.9,151.2", "6"},  // across the south and the east
        {"0.1,-0.1", "5"},     // west of Greenwich
        {"89,-179", "2"},      // the pole: whichever is farthest north
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Found(c.argument), c.found) << c.argument;
    }
}

TEST(AirfieldFinder, SaysWhyWhereNothingCanBeFound)
{
    EXPECT_EQ(Found("UGSB", {}), "no airfields");
    EXPECT_EQ(Found("41,41", {Airfield("1", "UGSB", "", ""), Airfield("2", "UGKO", "4136N", "0413600E")}),
              "no airfield has coordinates");
}

TEST(AirfieldFinder, ReadsOnlyWholeCoordinates)
{
    const struct {
        const char* compact;
        size_t degreeDigits;
        double degrees;  // -1000: not a coordinate
    } cases[] = {
        {"413637N", 2, 41 + 36 / 60.0 + 37 / 3600.0},
        {"413637S", 2, -(41 + 36 / 60.0 + 37 / 3600.0)},
        {" 413637n ", 2, 41 + 36 / 60.0 + 37 / 3600.0},
        {"0413600E", 3, 41.6},
        {"1800000W", 3, -180},
        {"900000N", 2, 90},
        {"900001N", 2, -1000},
        {"1800001E", 3, -1000},
        {"416037N", 2, -1000},  // 60 minutes
        {"413660N", 2, -1000},
        {"413637E", 2, -1000},  // a longitude's hemisphere
        {"41363N", 2, -1000},
        {"4136377N", 2, -1000},
        {"41+637N", 2, -1000},
        {"", 2, -1000},
    };
    for (const auto& c : cases) {
        const auto degrees = AirfieldFinder::Coordinate(c.compact, c.degreeDigits);
        if (c.degrees == -1000) {
            EXPECT_FALSE(degrees) << c.compact;
        } else {
            ASSERT_TRUE(degrees) << c.compact;
            EXPECT_NEAR(*degrees, c.degrees, 1e-9) << c.compact;
        }
    }
}

TEST(AirfieldFinder, MeasuresAlongTheGreatCircle)
{
    // A degree of a meridian, and a quarter of the equator.
    EXPECT_NEAR(AirfieldFinder::DistanceKm(0, 0, 1, 0), 111.19, 0.01);
    EXPECT_NEAR(AirfieldFinder::DistanceKm(0, 0, 0, 90), 10007.5, 0.1);
    EXPECT_NEAR(AirfieldFinder::DistanceKm(0, 179.5, 0, -179.5), 111.19, 0.01) << "across the date line";
    EXPECT_NEAR(AirfieldFinder::DistanceKm(10, 20, 10, 20), 0, 1e-9);
}

}  // namespace
