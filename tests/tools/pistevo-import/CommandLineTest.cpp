// pistevo-import's command line.

#include <gtest/gtest.h>

#include "ImportFixture.h"
#include "tools/pistevo-import/ImportCommandLine.h"

namespace {

// Tests the command line at two levels. The parsing functions are called directly and return an
// empty result for input they refuse, while the rules that join several options are tested by
// running the executable and reading its exit status and its two output streams. A usage error
// ends with status 2, help and version with 0.
TEST(ImportCommandLineTest, DistancesAndCentres)
{
    // 100 nautical miles of 1.852 km each make 185.2 km.
    EXPECT_DOUBLE_EQ(*ImportCommandLine::RadiusKm("100nm"), 185.2);
    EXPECT_DOUBLE_EQ(*ImportCommandLine::RadiusKm("150km"), 150);
    // The unit may stand apart from the number and in capitals: 10 miles of 1.609344 km make
    // 16.09344 km.
    EXPECT_DOUBLE_EQ(*ImportCommandLine::RadiusKm("10 MI"), 16.09344);
    EXPECT_DOUBLE_EQ(*ImportCommandLine::RadiusKm("2.5km"), 2.5);
    // A number without a unit is refused rather than given a default one, and a radius must be
    // greater than zero.
    for (const char* bad : {"100", "nm", "-5km", "0nm", "5 parsecs", ""}) {
        EXPECT_FALSE(ImportCommandLine::RadiusKm(bad)) << bad;
    }
    const auto point = ImportCommandLine::Centre("41.6, -41.5");
    // A centre is either a point or a code, so both levels are tested before the point is read.
    ASSERT_TRUE(point && point->point);
    EXPECT_DOUBLE_EQ(point->point->latitude, 41.6);
    EXPECT_DOUBLE_EQ(point->point->longitude, -41.5);
    EXPECT_EQ(ImportCommandLine::Centre("UGSB")->code, "UGSB");
    // 91 lies beyond the 90 degrees of latitude and 181 beyond the 180 of longitude.
    for (const char* bad : {"91,0", "0,181", "north,east", "", " "}) {
        EXPECT_FALSE(ImportCommandLine::Centre(bad)) << bad;
    }
}

TEST(ImportCommandLineTest, UsageErrorsExitTwoAndSayWhy)
{
    const std::string sample = import_test::kSample.string();
    const struct {
        std::vector<std::string> arguments;
        std::string message;  // the first line
    } cases[] = {
        {{}, "DIR is required"},
        {{sample, "--near", "UGSB"}, "--near requires --radius"},
        {{sample, "--radius", "10nm"}, "--radius requires --near"},
        {{sample, "--near", "UGSB", "--radius", "10"}, "--radius 10: not a distance such as 100nm, 150km or 60mi"},
        {{sample, "--near", "95,0", "--radius", "10km"},
         "--near 95,0: neither an airfield's code nor LAT,LON in degrees"},
        {{sample, "--type", "large,airship"},
         "--type airship: not one of large, medium, small, heliport, seaplane, "
         "balloonport, closed"},
        {{sample, "--icao", ","}, "--icao names no airfield"},
        {{sample, "-o", ""}, "--output: the file's name is empty"},
        {{sample, "--merge", ""}, "--merge: the file's name is empty"},
        {{sample, "--unknown"}, "The following argument was not expected: --unknown"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> command = {PISTEVO_IMPORT_EXECUTABLE};
        command.insert(command.end(), c.arguments.begin(), c.arguments.end());
        const auto result = emulator_test::runProgram(command);
        EXPECT_EQ(result.exitStatus, 2) << c.message;
        // A search, not a comparison, so the error output may hold more than the message.
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

TEST(ImportCommandLineTest, HelpAndVersion)
{
    const auto help = emulator_test::runProgram({PISTEVO_IMPORT_EXECUTABLE, "--help"});
    EXPECT_EQ(help.exitStatus, 0);
    for (const char* option :
         {"--icao", "--country", "--region", "--near", "--radius", "--type", "--output", "--merge", "--force"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    const auto version = emulator_test::runProgram({PISTEVO_IMPORT_EXECUTABLE, "--version"});
    EXPECT_EQ(version.exitStatus, 0);
    // Searching backwards from position 0 can match only at the start, which makes this a test of
    // the prefix.
    EXPECT_EQ(version.out.rfind("pistevo-import ", 0), 0u) << version.out;
}

}  // namespace
