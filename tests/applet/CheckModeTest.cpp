#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "applet/modes/CheckMode.h"

namespace {

TEST(CheckMode, AnOutputThatCannotBeWrittenIsAFailure)
{
    std::ostringstream out;
    std::ostringstream err;
    // The state is set before Run, so writes to this stream fail from the start.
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
    EXPECT_EQ(err.str(), "../data/fixtures/bad-airbase.xml:3: bad airbase: Airport\n");
}

// One airbase per line after the root's, with the given ICAO code.
std::string AirfieldsWithCodes(const std::vector<std::string>& codes)
{
    std::string text = "<Airfields>\n";
    for (size_t i = 0; i < codes.size(); ++i) {
        // The code goes in unescaped, so a test can pass markup such as &#x41; or a bare & and
        // have the parser see it as written. The other fields are present but mostly empty,
        // because a missing field is a load error.
        text += "<Airbase><number>" + std::to_string(i + 1) + "</number><name>n</name><icao>" + codes[i] +
                "</icao><lati/><longi/><tower/><tacan/><ils/><ils2/><adfouter/><adfinner/><runway/><runway2/>"
                "<elevation/><notes/></Airbase>\n";
    }
    return text + "</Airfields>\n";
}

// CheckText fills this by position. Both texts are strings, so swapping err and out here would
// still compile and mix them up.
struct CheckRun {
    int status;
    std::string err;
    std::string out;
};

CheckRun CheckText(const std::string& text)
{
    // One file per process: ctest runs the cases of this file side by side.
    const std::string file = testing::TempDir() + "check-mode-" + std::to_string(getpid()) + ".xml";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before CheckMode opens it.
    std::ofstream(file) << text;
    std::ostringstream out;
    std::ostringstream err;
    const int status = CheckMode(AirfieldsLocation::Named(file)).Run(out, err);
    std::string printed = err.str();
    // The file's name as the lines begin with it, left out for the reader.
    for (size_t at; (at = printed.find(file)) != std::string::npos;) {
        // The search starts from the front again each time; every replacement shortens the text,
        // so the loop ends.
        printed.replace(at, file.size(), "F");
    }
    std::remove(file.c_str());
    return {status, printed, out.str()};
}

TEST(CheckMode, WarnsOfEachAirfieldWhoseIcaoCodeCameBefore)
{
    const CheckRun run = CheckText(AirfieldsWithCodes({"UGSB", "UGKO", " ugsb ", "", "", "UGSB", "UGKO"}));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err,
              "F:4: warning: airfield 3 (ugsb): duplicate ICAO code, as airfield 1 (UGSB) (line 2)\n"
              "F:7: warning: airfield 6 (UGSB): duplicate ICAO code, as airfield 1 (UGSB) (line 2)\n"
              "F:8: warning: airfield 7 (UGKO): duplicate ICAO code, as airfield 2 (UGKO) (line 3)\n")
        << "case and surrounding space do not tell codes apart; fields without a code are no duplicates";
}

TEST(CheckMode, WarnsOfAnAmpersandThatStartsNoReferenceAndKeepsIt)
{
    const CheckRun run = CheckText(AirfieldsWithCodes({"UGSB", "R&D", "&#x41;&amp;"}));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err,
              "F:3: warning: an & that starts no character reference is kept as it stands; write &amp; for "
              "it\n");
    EXPECT_NE(run.out.find(R"("icao":"R&D")"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(R"("icao":"A&")"), std::string::npos) << run.out;
}

// U+10FFFD (a private use character) is in no installed font; Georgian and
// Thai are, through the faces that fill in for the pages' own.
TEST(CheckMode, WarnsOfCharactersThatNoInstalledFontHas)
{
    const CheckRun run = CheckText(
        "<Airfields>\n<Airbase><number>1</number>\n"
        "<name>\xE1\x83\xA5\xE0\xB8\xAA\xF4\x8F\xBF\xBD\xF4\x8F\xBF\xBC</name><icao>UGKO</icao>\n<lati/><longi/><tower/"
        "><tacan/>"
        "<ils/><ils2/><adfouter/><adfinner/><runway/><runway2/><elevation/>\n"
        "<notes>line one\nline two\xE2\x80\x8D \xF4\x8F\xBF\xBD\xF4\x8F\xBF\xBD\xF4\x8F\xBF\xBD\xF4\x8F\xBF\xBD"
        "\xF4\x8F\xBF\xBD\xF4\x8F\xBF\xBD</notes></Airbase>\n</Airfields>\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err,
              "F:3: warning: airfield 1 (UGKO): the name field has characters that no installed font has: U+10FFFD, "
              "U+10FFFC\n"
              "F:5: warning: airfield 1 (UGKO): the notes field has characters that no installed font has: U+10FFFD, "
              "U+10FFFD, U+10FFFD, U+10FFFD, U+10FFFD and 1 more\n")
        << "line breaks and joiners draw nothing and are no warning";
}

TEST(CheckMode, SummarisesWarningsBeyondTenOfAKind)
{
    const CheckRun run = CheckText(AirfieldsWithCodes(std::vector<std::string>(14, "UGSB")));
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("F:12: warning: airfield 11 (UGSB)"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("F:13: warning"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("F: warning: 3 more of this kind: duplicate ICAO code\n"), std::string::npos) << run.err;
}

}  // namespace
