// What the user is told when the airfields file cannot be read, and where it
// was looked for.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "applet/airfields/AirfieldsLocation.h"

namespace {

namespace fs = std::filesystem;

// Gives each test its own scratch directory, in which it lays out the places to search. The tests
// compare whole messages, so a changed word, line break or order of paths fails them.
class AirfieldsLocationTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "pistevo-location-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern holds the real directory name only after
        // this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scratch = pattern;
        // Only the working folder is made. The configuration and sample folders stay absent until
        // a test creates them.
        fs::create_directories(scratch / "work");
    }
    void TearDown() override { fs::remove_all(scratch); }

    // The message of loading `location`, which must fail.
    static std::string FailureOf(const AirfieldsLocation& location)
    {
        // Load needs a list to fill; its content does not matter here.
        std::vector<AirbaseInfo> list;
        try {
            location.Load(list);
        } catch (const AirfieldsLoadError& error) {
            return location.FailureMessage(error);
        }
        // Returned when nothing was thrown, so an unexpected success shows up as a mismatch in the
        // caller's comparison.
        return "(loaded)";
    }

    fs::path scratch;
};

TEST_F(AirfieldsLocationTest, ASearchThatFindsNothingNamesTheFileToCreateAndTheInstalledSample)
{
    const std::string work = (scratch / "work").string();
    const std::string config = (scratch / "config/pistevo").string();
    const std::string sample = (scratch / "share/pistevo/Airfields.xml").string();
    const std::string wanted = config + "/Airfields.xml";
    const std::string looked = "pistevo: looked for " + work + "/Airfields.xml and " + wanted + "; create " + wanted;
    // Neither place has the file, and the error is reported for the second one, the configuration
    // folder, which is also where the user is told to create it.
    const std::string head = wanted + ": bad parse\npistevo: " + wanted + ": No such file or directory\n";

    EXPECT_EQ(FailureOf(AirfieldsLocation::Search(work, config, sample)), head + looked)
        << "a sample that is not installed is not offered";
    // The sample now exists while both searched places are still empty, so the same message only
    // gains the hint at its end.
    fs::create_directories(fs::path(sample).parent_path());
    std::ofstream(sample) << "<Airfields/>";
    EXPECT_EQ(FailureOf(AirfieldsLocation::Search(work, config, sample)),
              head + looked + " (a sample to start from: " + sample + ")");
}

TEST_F(AirfieldsLocationTest, AFoundFileThatCannotBeReadNamesWhereItWasFound)
{
    const std::string work = (scratch / "work").string();
    // A directory makes the read fail even for root, whom file permissions would not stop.
    fs::create_directory(scratch / "work/Airfields.xml");  // there, but a directory
    const auto location = AirfieldsLocation::Search(work, (scratch / "config").string(), "");
    EXPECT_EQ(location.Path(), work + "/Airfields.xml");
    const std::string found = work + "/Airfields.xml";
    // The search ended at the first place, so the configuration folder is not mentioned and
    // nothing is to be created.
    EXPECT_EQ(FailureOf(location),
              found + ": bad parse\npistevo: " + found + ": Is a directory\npistevo: looked for " + found);
}

// With a path given outright, the message has no line about where the file was looked for.
TEST_F(AirfieldsLocationTest, ANamedFileIsReportedWithoutASearch)
{
    const std::string named = (scratch / "absent.xml").string();
    EXPECT_EQ(FailureOf(AirfieldsLocation::Named(named)),
              named + ": bad parse\npistevo: " + named + ": No such file or directory");
    // This file opens and reads, but its elements are never closed: the failure is the parser's,
    // and no system error text follows.
    std::ofstream(scratch / "broken.xml") << "<Airfields><Airbase>";
    EXPECT_EQ(FailureOf(AirfieldsLocation::Named((scratch / "broken.xml").string())),
              (scratch / "broken.xml").string() + ": bad parse")
        << "a file that was read has no system reason";
}

}  // namespace
