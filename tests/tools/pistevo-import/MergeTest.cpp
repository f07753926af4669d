// --merge: the user's file keeps everything it holds; the import adds what
// it lacks.

#include <gtest/gtest.h>

#include "ImportFixture.h"
#include "tools/pistevo-import/AirfieldsDocument.h"
#include "tools/pistevo-import/ImportError.h"

namespace {

using import_test::Icaos;
using import_test::kHandmade;
using import_test::kSample;
using import_test::OptionsFor;
namespace fs = std::filesystem;

// A user's file: Batumi with the user's own tower and notes (with an '&' as
// a user writes it) and a commented-out beacon, a field the data does not know, and comments between
// and inside the airfields.
const std::string kUserFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- my airfields -->
<Airfields>
  <Airbase>
    <number>7</number> <name>Batumi (my name)</name> <icao>UGSB</icao>
    <lati></lati> <longi>0413600E</longi>
    <!-- the tower I use -->
    <tower>131.00</tower> <tacan/>
    <ils>110.30 (13)</ils> <ils2/> <adfouter><!-- 430 is off --></adfouter> <adfinner/>
    <runway>13/31 2400m</runway> <runway2/> <elevation/>
    <notes>Sea on the west side & hills east.</notes>
  </Airbase>
  <!-- not in the data -->
  <Airbase>
    <number>9</number> <name>Home strip</name> <icao></icao> <lati>413000N</lati> <longi>0413000E</longi>
    <tower/> <tacan/> <ils/> <ils2/> <adfouter/> <adfinner/> <runway/> <runway2/> <elevation/> <notes>grass</notes>
  </Airbase>
</Airfields>
)";

// Merges imported airfields into a user's XML file and checks that the user's texts, comments and
// order survive while gaps are filled and new airfields are appended. Most tests go through
// Merged, which returns the merged text, and Load, which reads that text back as the applet does.
// Those about a broken file or a backup call Run instead, because exit status, messages and files
// on disk matter there.
std::vector<AirbaseInfo> Load(const std::string& text)
{
    std::vector<AirbaseInfo> airfields;
    AirfieldsLoader::LoadAirfieldsFrom(text, airfields);
    return airfields;
}

// Puts the user's text in a scratch file, names it as the merge source and returns what Build
// makes of it. The importer's messages are collected and dropped, so a test that needs them has to
// call the importer itself.
std::string Merged(const fs::path& data, std::vector<std::string> icao, const std::string& user)
{
    emulator_test::TempDir dir;
    const fs::path file = fs::path(dir.path()) / "Airfields.xml";
    import_test::WriteFile(file, user);
    ImportOptions options = OptionsFor(data);
    options.selection.icao = std::move(icao);
    options.merge = file.string();
    std::ostringstream err;
    return Importer(options).Build(err);
}

TEST(MergeTest, TheUserSTextsWinElementByElementAndNewAirfieldsFollow)
{
    // The codes are given with UGKO first, yet the user's airfields keep their places and UGKO
    // comes last.
    const std::string text = Merged(kSample, {"UGKO", "UGSB"}, kUserFile);
    const auto airfields = Load(text);
    ASSERT_EQ(Icaos(airfields), (std::vector<std::string>{"UGSB", "(Home strip)", "UGKO"}));
    // An element that holds a comment is the user's too, whatever the
    // loader makes of it: the data's 430 kHz does not replace it.
    EXPECT_NE(airfields[0].adfouter, "430");
    // What the user wrote stays, such as the tower 131.00 and the longitude 0413600E. The empty
    // latitude and elevation are filled from the data with 413637N and 105, and the number 7
    // becomes 1. The adfouter value is taken from the result itself, so this comparison says
    // nothing about it; the check above does.
    const AirbaseInfo batumi = {"1",
                                "Batumi (my name)",
                                "UGSB",
                                "413637N",
                                "0413600E",
                                "131.00",
                                "",
                                "110.30 (13)",
                                "",
                                airfields[0].adfouter,
                                "",
                                "13/31 2400m",
                                "",
                                "105",
                                "Sea on the west side & hills east."};
    EXPECT_EQ(airfields[0], batumi);
    // The numbers follow the position in the merged file: the user's 7 and 9 become 1 and 2, and
    // the new airfield gets 3.
    EXPECT_EQ(airfields[1].number, "2");
    EXPECT_EQ(airfields[1].notes, "grass");
    EXPECT_EQ(airfields[2].number, "3");
    EXPECT_EQ(airfields[2].name, "Kopitnari Airport");
    // The loaded airfields carry no comments, so these are searched for in the text.
    for (const char* comment :
         {"<!-- my airfields -->", "<!-- the tower I use -->", "<!-- 430 is off -->", "<!-- not in the data -->"}) {
        EXPECT_NE(text.find(comment), std::string::npos) << comment;
    }
    // The user's element had no attribute; the merge marks it with the ident of the airfield it
    // was matched to.
    EXPECT_NE(text.find("<Airbase ident=\"UGSB\">"), std::string::npos) << text;
}

TEST(MergeTest, AMergeOfItsOwnResultChangesNothing)
{
    const std::string once = Merged(kSample, {"UGKO", "UGSB"}, kUserFile);
    // UGKO and UGSB are already in the file, so asking for them again beside UGTB must give the
    // same text as asking for UGTB alone.
    EXPECT_EQ(Merged(kSample, {"UGKO", "UGSB", "UGTB"}, once), Merged(kSample, {"UGTB"}, once));
    // With nothing to add, the output equals the input byte for byte, so repeated merges cannot
    // drift.
    EXPECT_EQ(Merged(kSample, {"UGKO", "UGSB"}, once), once);
}

TEST(MergeTest, AnAirfieldWithoutIcaoCodeIsFoundByItsIdent)
{
    ImportOptions options = OptionsFor(kHandmade);
    options.selection.icao = {"GE-0001"};
    std::ostringstream err;
    // Built without a merge file, this text stands for an earlier import that the user then edits.
    std::string user = Importer(options).Build(err);
    // The user names the strip and writes a note.
    user.replace(user.find("Charlie Strip"), 13, "Charlie (mine)");
    user.replace(user.find("CTAF 123.50; RWY 09/27 GRS"), 26, "call on 123.5");
    const auto airfields = Load(Merged(kHandmade, {"XGAA", "GE-0001"}, user));
    // Had the renamed strip not been matched, it would be added a second time and there would be
    // three airfields.
    ASSERT_EQ(airfields.size(), 2u);
    EXPECT_EQ(airfields[0].name, "Charlie (mine)");
    EXPECT_EQ(airfields[0].notes, "call on 123.5");
    EXPECT_EQ(airfields[1].icao, "XGAA");
}

TEST(MergeTest, AUserFileThatDoesNotLoadIsNamedAndLeftAlone)
{
    emulator_test::TempDir dir;
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"<Airfields>\n<Airbase><number>1</number></Airbase></Airfields>", ":2: airfield 1: no name attribute"},
        {"<Airfields>", ": bad parse"},
    };
    // The first text is well-formed XML with an incomplete airfield, so the message can give its
    // line; the second is not well formed.
    for (const auto& c : cases) {
        const std::string file = dir.path() + "/Airfields.xml";
        import_test::WriteFile(file, c.text);
        ImportOptions options = OptionsFor(kSample);
        options.selection.icao = {"UGSB"};
        options.merge = file;
        std::ostringstream err;
        EXPECT_EQ(Importer(options).Run(err), 1);
        EXPECT_EQ(err.str(), "pistevo-import: " + file + c.message + "; nothing written\n");
        // The file must hold its old bytes after the failed run, since it is both source and
        // destination.
        EXPECT_EQ(import_test::ReadFile(file), c.text);
    }
    // A merge file that does not exist is an error; it is not taken for an empty one.
    ImportOptions options = OptionsFor(kSample);
    options.merge = dir.path() + "/missing.xml";
    std::ostringstream err;
    EXPECT_EQ(Importer(options).Run(err), 1);
    EXPECT_EQ(err.str(),
              "pistevo-import: " + options.merge + ": bad parse (No such file or directory); nothing written\n");
}

TEST(MergeTest, AMergeInPlaceKeepsTheOldFileAsItsBackup)
{
    emulator_test::TempDir dir;
    const std::string file = dir.path() + "/Airfields.xml";
    import_test::WriteFile(file, kUserFile);
    ImportOptions options = OptionsFor(kSample);
    options.selection.icao = {"UGTB"};
    // No output is named, so the result goes back into the merge file, which is why a backup is
    // needed.
    options.merge = file;
    std::ostringstream err;
    ASSERT_EQ(Importer(options).Run(err), 0) << err.str();
    EXPECT_EQ(import_test::ReadFile(file + ".bak"), kUserFile);
    EXPECT_EQ(Icaos(Load(import_test::ReadFile(file))), (std::vector<std::string>{"UGSB", "(Home strip)", "UGTB"}));
}

}  // namespace
