// Imports of the real sample and of hand-made rows, through the library and
// through the installed command, whose files the applet's --check accepts.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "ImportFixture.h"
#include "tools/pistevo-import/AirfieldsDocument.h"
#include "tools/pistevo-import/ImportError.h"

namespace {

using emulator_test::runProgram;
using import_test::DataFolder;
using import_test::Icaos;
using import_test::Imported;
using import_test::kHandmade;
using import_test::kSample;
using import_test::OptionsFor;
namespace fs = std::filesystem;

// Runs whole imports, from the CSV files to airfields that can be loaded. The first tests call the
// importer in this process through Imported, which parses the built text with the applet's own
// loader, so a value must survive both writing and reading. Hand-written tables in a DataFolder
// then supply damaged rows, missing files and selections that are too large. The last tests run
// the executables: the import writes a file, and Check hands it to the applet and collects its
// JSON lines.
const AirbaseInfo* Find(const std::vector<AirbaseInfo>& airfields, const std::string& icao)
{
    for (const AirbaseInfo& airfield : airfields) {
        if (airfield.icao == icao) {
            return &airfield;
        }
    }
    return nullptr;
}

TEST(SampleImportTest, TheDataSValuesReachTheirFields)
{
    ImportOptions options = OptionsFor(kSample);
    options.selection.icao = {"UGSB", "UGKO", "UGTB", "EDDF", "LTAI", "ENEV", "BIEG", "KFRG", "ZBDS", "SBGR"};
    const auto airfields = Imported(options);
    // The selection is also the expected result, so this checks that every code was found and that
    // the order was kept. The numbers expected below are places in this list; EDDF, for example,
    // is the fourth.
    ASSERT_EQ(Icaos(airfields), options.selection.icao);
    const struct {
        const char* icao;
        // Compared as a whole, so a value in the wrong field is noticed as well. Frequencies that
        // find no field of their own, such as further towers, ATIS and ground, are expected in the
        // notes.
        AirbaseInfo expected;
    } cases[] = {
        {"UGSB",
         {"1", "Batumi International Airport", "UGSB", "413637N", "0413559E", "120.00", "", "", "", "430", "",
          "12/30 2500m", "", "105", "RWY 12/30 ASP"}},
        // Two NDBs: 842 kHz lies farther from the field than 477 kHz.
        {"UGKO",
         {"2", "Kopitnari Airport", "UGKO", "421036N", "0422857E", "125.50", "", "", "", "842", "477", "07/25 2500m",
          "", "223", "RWY 07/25 CON"}},
        // A VORTAC, three towers, four runways.
        {"EDDF",
         {"4", "Frankfurt am Main International Airport", "EDDF", "500200N", "0083414E", "119.905", "89X", "", "",
          "382", "297", "07C/25C 4000m", "07R/25L 4000m", "364",
          "TWR 124.855/136.50; ATIS 118.03/118.73; GND 121.805; AFIS 119.15/123.525; RWY 07C/25C ASP; RWY 07R/25L "
          "CON"}},
        {"ENEV",
         {"6", "Harstad/Narvik Airport, Evenes", "ENEV", "682929N", "0164041E", "118.00", "67X", "", "", "365", "",
          "17/35 2815m", "", "84", "ATIS 126.025; RWY 17/35 ASP"}},
        {"ZBDS",
         {"9", "Ordos Ejin Horo Airport", "ZBDS", "392924N", "1095141E", "118.15", "", "110.10 (13)", "108.70 (31)", "",
          "", "13/31 3200m", "", "4557", "ATIS 126.80; RWY 13/31 ASPH"}},
    };
    for (const auto& c : cases) {
        const AirbaseInfo* airfield = Find(airfields, c.icao);
        // Stops the test before a null pointer is read.
        ASSERT_NE(airfield, nullptr) << c.icao;
        EXPECT_EQ(*airfield, c.expected) << c.icao;
    }
    // These lookups are read without a null check because the comparison of codes above has shown
    // that each airfield is there.
    EXPECT_EQ(Find(airfields, "BIEG")->name, "Egilssta\xC3\xB0ir Airport");
    EXPECT_EQ(Find(airfields, "KFRG")->ils, "111.90 (14)");
    EXPECT_EQ(Find(airfields, "SBGR")->ils, "110.70 (10L)");
    // Each ILS has its runway end in parentheses, and a second one goes to its own field.
    EXPECT_EQ(Find(airfields, "SBGR")->ils2, "111.10 (28L)");
}

TEST(SampleImportTest, HandMadeRowsOfEveryKind)
{
    ImportOptions options = OptionsFor(kHandmade);
    // The library takes the type names of the data, such as large_airport; the shorter names like
    // large belong to the command line.
    options.selection.types = {"large_airport", "medium_airport", "small_airport",
                               "heliport",      "seaplane_base",  "closed"};
    const auto airfields = Imported(options);
    // Fatal, because the checks below index up to the seventh airfield.
    ASSERT_EQ(airfields.size(), 8u);
    const AirbaseInfo alpha = {
        "1",       "Alpha Field", "XGAA",
        "413000N", "0413000E",    "118.10",
        "16X",     "110.30 (13)", "108.90 (31)",
        "443",     "215",         "13/31 2400m",
        "08/26",   "35",          "TWR 118.275; ATIS 127.875; GND 121.90; RWY 13/31 ASP; RWY 08/26 GRS"};
    EXPECT_EQ(airfields[0], alpha);
    EXPECT_EQ(airfields[1].name, "Bravo \"Old\" Field");
    // An elevation the data lacks stays empty; it must not become 0.
    EXPECT_EQ(airfields[1].elevation, "");
    EXPECT_EQ(airfields[2].name, "Charlie Strip");
    // This strip has only an ident, and that is not passed off as an ICAO code.
    EXPECT_EQ(airfields[2].icao, "");
    EXPECT_EQ(airfields[3].runway, "H1 18m");
    // The name holds a line break in the data and comes out on one line.
    EXPECT_EQ(airfields[6].name, "Golf Line Field");
}

TEST(SampleImportTest, MalformedRowsAreSkippedAndListedByLine)
{
    DataFolder data(kHandmade);
    data.Write("airports.csv",
               "\"id\",\"ident\",\"type\",\"name\",\"latitude_deg\",\"longitude_deg\",\"elevation_ft\",\"iso_country\","
               "\"iso_region\",\"icao_code\"\n"
               "1,\"XGAA\",\"medium_airport\",\"Alpha Field\",41.5,41.5,35,\"GE\",\"GE-AJ\",\"XGAA\"\n"
               "2,\"XGBB\",\"small_airport\",\"Bravo\",north,41.7,,\"GE\",\"GE-AJ\",\"XGBB\"\n"
               "3,\"XGCC\",\"small_airport\",\"Charlie\",41.7,41.7,,\"GE\"\n"
               "4,\"XGDD\",\"small_airport\",\"Delta \"quoted\"\",41.7,41.7,,\"GE\",\"GE-AJ\",\"XGDD\"\n"
               "5,\"XGEE\",\"small_airport\",\"Echo\",95,41.7,,\"GE\",\"GE-AJ\",\"XGEE\"\n"
               "6,\"XGFF\",\"small_airport\",\"Foxtrot\",41.8,41.8,12ft,\"GE\",\"GE-AJ\",\"XGFF\"\n"
               "x,\"XGGG\",\"small_airport\",\"Golf\",41.8,41.8,,\"GE\",\"GE-AJ\",\"XGGG\"\n"
               "8,\"XGHH\",\"small_airport\",\"Hotel\",41.9,41.9,,\"GE\",\"GE-AJ\",\"XGHH\"\n");
    // All three rows describe the same runway. The first has a word as its length and the second
    // an unknown closed flag, so only the third can supply the 7874 ft that become 2400 m.
    data.Write("runways.csv",
               "\"airport_ref\",\"airport_ident\",\"length_ft\",\"surface\",\"closed\",\"le_ident\",\"he_ident\"\n"
               "1,\"XGAA\",long,\"ASP\",0,\"13\",\"31\"\n"
               "1,\"XGAA\",7874,\"ASP\",maybe,\"13\",\"31\"\n"
               "1,\"XGAA\",7874,\"ASP\",0,\"13\",\"31\"\n");
    std::string err;
    const auto airfields = Imported(OptionsFor(data.Path()), &err);
    // A malformed airfield is left out entirely, whichever of its fields was wrong.
    EXPECT_EQ(Icaos(airfields), (std::vector<std::string>{"XGAA", "XGHH"}));
    EXPECT_EQ(airfields[0].runway, "13/31 2400m");
    const std::string airports = (data.Path() / "airports.csv").string();
    const std::string runways = (data.Path() / "runways.csv").string();
    EXPECT_EQ(err, "pistevo-import: " + airports + ": 6 malformed rows skipped, on lines 3, 4, 5, 6, 7, 8\n" +
                       "pistevo-import: " + runways + ": 2 malformed rows skipped, on lines 2, 3\n");
}

TEST(SampleImportTest, ManyMalformedRowsAreSummarised)
{
    DataFolder data(kHandmade);
    std::string runways =
        "\"airport_ref\",\"airport_ident\",\"length_ft\",\"surface\",\"closed\",\"le_ident\",\"he_ident\"\n";
    for (int i = 0; i < 25; ++i) {
        runways += "1,\"XGAA\",\"bad\"x,\"ASP\",0,\"13\",\"31\"\n";
    }
    data.Write("runways.csv", runways);
    std::string err;
    // The result is not needed; only the collected messages are checked.
    Imported(OptionsFor(data.Path()), &err);
    EXPECT_NE(err.find("25 malformed rows skipped, on lines 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 and 15 more\n"),
              std::string::npos)
        << err;
}

TEST(SampleImportTest, AMissingFileOrColumnIsNamed)
{
    DataFolder data;
    // The other three files stay in place, so the error can concern only this one.
    fs::remove(data.Path() / "navaids.csv");
    ImportOptions options = OptionsFor(data.Path());
    std::ostringstream err;
    // Two checks in one: the inner catch compares the text, and the macro confirms that an
    // ImportError left the call.
    EXPECT_THROW(
        {
            try {
                Importer(options).Build(err);
            } catch (const ImportError& error) {
                EXPECT_EQ(std::string(error.what()),
                          (data.Path() / "navaids.csv").string() + ": No such file or directory");
                // Without this the exception would end here and EXPECT_THROW would report that
                // nothing was thrown.
                throw;
            }
        },
        ImportError);
    // The file exists again, but its header lacks a column the import needs. The first missing one
    // is named together with the file.
    data.Write("navaids.csv", "\"id\",\"ident\",\"type\"\n1,\"X\",\"NDB\"\n");
    try {
        // A new Importer with the same options reads the folder again and sees the file just
        // written.
        Importer(options).Build(err);
        ADD_FAILURE() << "no error";
    } catch (const ImportError& error) {
        EXPECT_EQ(std::string(error.what()),
                  (data.Path() / "navaids.csv").string() + ": no column \"frequency_khz\" in its header");
    }
}

// An airports.csv of `count` airfields, each with a name of `nameBytes`.
void WriteManyAirports(const DataFolder& data, int count, size_t nameBytes)
{
    std::string text =
        "\"id\",\"ident\",\"type\",\"name\",\"latitude_deg\",\"longitude_deg\",\"elevation_ft\","
        "\"iso_country\",\"iso_region\",\"icao_code\"\n";
    for (int i = 0; i < count; ++i) {
        // Counting from 100000 keeps the idents unique and equally long, so the size of the file
        // depends only on the count and the length of the names.
        const std::string ident = "X" + std::to_string(100000 + i);
        // Ids start at 1. All the airfields share one position, which does not make them
        // duplicates.
        text += std::to_string(i + 1) + ",\"" + ident + "\",\"small_airport\",\"" + std::string(nameBytes, 'n') +
                "\",41.5,41.5,100,\"GE\",\"GE-AJ\",\"" + ident + "\"\n";
    }
    data.Write("airports.csv", text);
}

TEST(SampleImportTest, ASelectionBeyondWhatTheAppletLoadsIsRefusedWithItsCount)
{
    const std::string hint =
        "more than Pistevo loads (a file of 4 MiB, about 8,000 airfields); nothing written: "
        "narrow the selection with --country, --region, --near and --radius, or --type";
    const struct {
        int count;
        // The long names matter in the second case: 4 MiB shared by 12,000 airfields leaves about
        // 349 bytes for each, and 120 bytes of name take it over the limit.
        size_t nameBytes;
    } cases[] = {
        {20'000, 8},    // refused on its count alone, before the other files are read
        {12'000, 120},  // refused once its file is built and found too large
    };
    for (const auto& c : cases) {
        DataFolder data(kHandmade);
        WriteManyAirports(data, c.count, c.nameBytes);
        std::ostringstream err;
        try {
            Importer(OptionsFor(data.Path())).Build(err);
            ADD_FAILURE() << c.count << ": no error";
        } catch (const ImportError& error) {
            // Both ways of refusing give the same message, with the number of airfields selected.
            EXPECT_EQ(std::string(error.what()), std::to_string(c.count) + " airfields are " + hint);
        }
    }
}

TEST(SampleImportTest, TheLargestSelectionThatFitsLoads)
{
    DataFolder data(kHandmade);
    // Below the count in the hint, and with names short enough for the size limit. Imported loads
    // the text back, so the size also proves that the loader accepts all of it.
    WriteManyAirports(data, 7'000, 40);
    EXPECT_EQ(Imported(OptionsFor(data.Path())).size(), 7'000u);
}

// The installed command, and the applet's --check on what it wrote.
struct Checked {
    // The exit status of the applet's check, not of the import.
    int status;
    // The check prints one JSON object per line, one for each airfield.
    std::vector<nlohmann::json> lines;
    std::string err;
};

Checked Check(const fs::path& file)
{
    const auto result = runProgram({PISTEVO_EXECUTABLE, "--check", file.string()});
    Checked checked{result.exitStatus, {}, result.err};
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);) {
        // A line that is not JSON makes parse throw, which fails the calling test.
        checked.lines.push_back(nlohmann::json::parse(line));
    }
    return checked;
}

TEST(SampleImportTest, EveryFormOfTheCommandWritesAFileThatPistevoChecks)
{
    emulator_test::TempDir out;
    const std::string sample = kSample.string();
    const struct {
        // The cases cover each way of selecting: a country code in small letters, a radius around
        // a code or a point, and the short type names. A radius and a list of codes add up: CYHU
        // is far from 65.3,-14.4 but is selected too.
        std::vector<std::string> arguments;
        // Number and name as the applet formats them, so the order and the numbering are checked
        // as well.
        std::vector<std::string> names;
    } cases[] = {
        {{sample, "--icao", "UGSB,UGKO,UGTB"},
         {"1.Batumi International Airport", "2.Kopitnari Airport", "3.Tbilisi International Airport"}},
        {{sample, "--country", "ge"},
         {"1.Batumi International Airport", "2.Kopitnari Airport", "3.Mestia Queen Tamar Airport",
          "4.Sukhumi Dranda Airport", "5.Tbilisi International Airport"}},
        {{sample, "--near", "UGSB", "--radius", "100nm"},
         {"1.Batumi International Airport", "2.Kopitnari Airport", "3.Sukhumi Dranda Airport"}},
        {{sample, "--near", "65.3,-14.4", "--radius", "50km", "--icao", "CYHU"},
         {"1.Montr\xC3\xA9"
          "al / Saint-Hubert Airport",
          "2.Egilssta\xC3\xB0ir Airport"}},
        {{kHandmade.string(), "--type", "heliport,closed,seaplane"},
         {"1.Delta Heliport", "2.Echo Field (closed)", "3.Foxtrot Seaplane Base"}},
    };
    int run = 0;
    for (const auto& c : cases) {
        // Each run gets a file name of its own, because an existing output is refused without
        // --force.
        const fs::path file = fs::path(out.path()) / ("Airfields" + std::to_string(++run) + ".xml");
        std::vector<std::string> command = {PISTEVO_IMPORT_EXECUTABLE};
        command.insert(command.end(), c.arguments.begin(), c.arguments.end());
        command.insert(command.end(), {"-o", file.string()});
        const auto imported = runProgram(command);
        // Without a file there is nothing to check, so a failed import ends the test.
        ASSERT_EQ(imported.exitStatus, 0) << imported.err;
        // The success message goes to the error stream and is the only text there.
        EXPECT_EQ(imported.err, "pistevo-import: airfields written to " + file.string() + "\n");
        const Checked checked = Check(file);
        EXPECT_EQ(checked.status, 0) << checked.err;
        std::vector<std::string> names;
        for (const auto& line : checked.lines) {
            names.push_back(line["formatted"]["FormatNumberAndName"]);
        }
        // Every case has an option as its second argument, and it tells the runs apart in a
        // failure message.
        EXPECT_EQ(names, c.names) << c.arguments[1];
    }
}

TEST(SampleImportTest, TheMergeFormKeepsTheUserSAirfieldAndPassesTheCheck)
{
    emulator_test::TempDir out;
    const fs::path file = fs::path(out.path()) / "Airfields.xml";
    // An airfield the data does not know, with no ICAO code, so nothing imported can be matched to
    // it.
    const std::string mine =
        "<Airfields>\n  <!-- my own -->\n  <Airbase><number>1</number><name>Home strip</name>"
        "<icao/><lati/><longi/><tower>122.50</tower><tacan/><ils/><ils2/><adfouter/><adfinner/>"
        "<runway/><runway2/><elevation/><notes>grass</notes></Airbase>\n</Airfields>\n";
    import_test::WriteFile(file, mine);
    const auto merged =
        runProgram({PISTEVO_IMPORT_EXECUTABLE, kSample.string(), "--icao", "UGSB", "--merge", file.string()});
    ASSERT_EQ(merged.exitStatus, 0) << merged.err;
    // No -o is given, so the merge replaces the user's own file and must leave the old text beside
    // it.
    EXPECT_EQ(import_test::ReadFile(file.string() + ".bak"), mine);
    const Checked checked = Check(file);
    EXPECT_EQ(checked.status, 0) << checked.err;
    // Fatal, because both lines are read below.
    ASSERT_EQ(checked.lines.size(), 2u);
    EXPECT_EQ(checked.lines[0]["fields"]["tower"], "122.50");
    // The imported airfield follows the user's and is numbered after it.
    EXPECT_EQ(checked.lines[1]["formatted"]["FormatNumberAndName"], "2.Batumi International Airport");
    EXPECT_NE(import_test::ReadFile(file).find("<!-- my own -->"), std::string::npos);
}

TEST(SampleImportTest, TheWholeSampleGoesToStandardOutputAndPassesTheCheck)
{
    emulator_test::TempDir out;
    const auto imported = runProgram({PISTEVO_IMPORT_EXECUTABLE, kSample.string()});
    ASSERT_EQ(imported.exitStatus, 0) << imported.err;
    // Without -o the XML itself is the standard output, and the message about a written file does
    // not appear.
    EXPECT_EQ(imported.err, "");
    const fs::path file = fs::path(out.path()) / "Airfields.xml";
    // The applet's check takes a file, so the captured output is saved unchanged for it.
    import_test::WriteFile(file, imported.out);
    const Checked checked = Check(file);
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_EQ(checked.err, "");
    // One line for each airfield in the sample, so a run without options leaves none out.
    EXPECT_EQ(checked.lines.size(), 13u);
}

TEST(SampleImportTest, ErrorsEndTheCommandWithStatusOneAndNothingWritten)
{
    emulator_test::TempDir out;
    // The cases can share one path because none of them may create it.
    const std::string file = out.path() + "/Airfields.xml";
    const struct {
        std::vector<std::string> arguments;
        // One unknown code fails the whole import, even beside a known one. The second case uses
        // the scratch folder, which holds no data, as its data folder; the third has valid data
        // but selects nothing.
        std::string message;
    } cases[] = {
        {{kSample.string(), "--icao", "UGSB,UGXX"}, "UGXX is not in " + kSample.string() + "/airports.csv"},
        {{out.path(), "--icao", "UGSB"}, out.path() + "/airports.csv: No such file or directory"},
        {{kSample.string(), "--country", "ZZ"},
         "no airfield of " + kSample.string() + "/airports.csv is in the selection; nothing written"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> command = {PISTEVO_IMPORT_EXECUTABLE};
        command.insert(command.end(), c.arguments.begin(), c.arguments.end());
        command.insert(command.end(), {"-o", file});
        const auto result = runProgram(command);
        EXPECT_EQ(result.exitStatus, 1);
        // Compared in full, so the error is exactly one line with the command's name in front.
        EXPECT_EQ(result.err, "pistevo-import: " + c.message + "\n");
        // A failed import must not leave an empty or partial file behind.
        EXPECT_FALSE(fs::exists(file));
    }
}

}  // namespace
