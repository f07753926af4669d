/*
 * Runs CheckMode in this process on string streams, which allows a broken output to be staged and
 * both texts to be compared in full. The fixtures are found relative to the working directory, so
 * the tests must start where "../data/fixtures" exists.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "applet/CheckMode.h"

namespace {

TEST(CheckMode, AnOutputThatCannotBeWrittenIsAFailure)
{
    std::ostringstream out;
    std::ostringstream err;
    out.setstate(std::ios::badbit);  // as a full disk or a closed pipe leaves it
    EXPECT_EQ(CheckMode(AirfieldsLocation::Named("../data/fixtures/two-airbases.xml")).Run(out, err), 1);
    EXPECT_NE(err.str().find("cannot write"), std::string::npos) << err.str();
}

TEST(CheckMode, WritesAllLinesOrNone)
{
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(CheckMode(AirfieldsLocation::Named("../data/fixtures/bad-airbase.xml")).Run(out, err), 1);
    EXPECT_EQ(out.str(), "") << "the airbase loaded before the fault is not printed";
    EXPECT_EQ(err.str(), "../data/fixtures/bad-airbase.xml: bad airbase: Airport\n");
}

}  // namespace
