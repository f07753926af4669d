// The progress line: nothing while the import is quick, one line per phase
// once it is not.

#include <gtest/gtest.h>

#include <sstream>

#include "tools/pistevo-import/Progress.h"

namespace {

// Tests a progress reporter that gets its output stream and quiet time from the caller. Begin
// names a phase and Step is called for each piece of work; until the quiet time has passed,
// neither writes anything.
TEST(ProgressTest, AQuickImportSaysNothing)
{
    std::ostringstream err;
    Progress progress(err, std::chrono::hours(1));
    progress.Begin("reading airports.csv");
    for (int i = 0; i < 100'000; ++i) {
        progress.Step();
    }
    EXPECT_EQ(err.str(), "");
}

TEST(ProgressTest, ALongImportSaysEachPhaseOnce)
{
    std::ostringstream err;
    // With no quiet time each phase is announced at once, and 100,000 steps must not repeat its
    // line.
    Progress progress(err, std::chrono::seconds(0));
    progress.Begin("reading airports.csv");
    for (int i = 0; i < 100'000; ++i) {
        progress.Step();
    }
    progress.Begin("reading runways.csv");
    EXPECT_EQ(err.str(), "pistevo-import: reading airports.csv ...\npistevo-import: reading runways.csv ...\n");
}

TEST(ProgressTest, APhaseThatRunsPastTheQuietTimeSaysSoWhileItRuns)
{
    std::ostringstream err;
    Progress progress(err, std::chrono::milliseconds(20));
    progress.Begin("reading runways.csv");
    EXPECT_EQ(err.str(), "");
    const auto start = Progress::Clock::now();
    // The limit of 60 seconds ends the loop if the line never comes, so the test fails instead of
    // hanging.
    while (err.str().empty() && Progress::Clock::now() - start < std::chrono::seconds(60)) {
        progress.Step();
    }
    EXPECT_EQ(err.str(), "pistevo-import: reading runways.csv ...\n");
}

}  // namespace
