/*
 * Feeds XML to the airfields loader as fixture files, in-memory strings and open descriptors, and
 * checks the records, the error texts, the reported line numbers and the size limits. Small
 * helpers turn a load into a comparable string or pair, with empty text for success, so that most
 * checks are a single equality. The in-memory documents come from two builders that write the
 * fields in one shared order and can leave out or replace one of them. Tests of a limit load a
 * document exactly at the bound and one just over it, or only the one over it. Fixture paths are
 * relative, so the tests must run from the directory that holds them.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "data/AirfieldsLoader.h"

namespace {

const std::string kFixtures = "fixtures/";

// The message of the load's error, or "" when it loaded.
std::string LoadError(const std::string& file, std::vector<AirbaseInfo>& list)
{
    // The path and the load are both inside the try, so an error from either one ends up as the
    // returned text. Records appended before an error stay in the caller's list, and the fixture
    // cases count them.
    try {
        AirfieldsLoader(file).LoadAirfields(list);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}

// Takes the document's bytes instead of a path and discards the records, for tests that care only
// whether the load failed and with what message.
std::string LoadErrorFrom(const std::string& bytes)
{
    std::vector<AirbaseInfo> list;
    try {
        AirfieldsLoader::LoadAirfieldsFrom(bytes, list);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}

TEST(AirfieldsLoader, ReadsEveryFieldInFileOrder)
{
    std::vector<AirbaseInfo> list;
    ASSERT_EQ(LoadError(kFixtures + "two-airbases.xml", list), "");
    // ASSERT rather than EXPECT: the test must stop here on a wrong count, because list[0] and
    // list[1] are read below.
    ASSERT_EQ(list.size(), 2u);

    const AirbaseInfo& first = list[0];
    EXPECT_EQ(first.number, "1") << "the attribute number=\"99\" is not read";
    EXPECT_EQ(first.name, "Anapa-Vityazevo");
    EXPECT_EQ(first.icao, "URKA");
    EXPECT_EQ(first.lati, "450010N");
    EXPECT_EQ(first.longi, "0371950E");
    EXPECT_EQ(first.tower, "121.0") << "the comment before it is skipped";
    EXPECT_EQ(first.tacan, "");
    EXPECT_EQ(first.ils, "110.50 (04)");
    EXPECT_EQ(first.ils2, "") << "self-closing";
    EXPECT_EQ(first.adfouter, "443");
    EXPECT_EQ(first.adfinner, "215");
    EXPECT_EQ(first.runway, "04/22 2900 m");
    EXPECT_EQ(first.runway2, "") << "white space only";
    EXPECT_EQ(first.elevation, "141");
    EXPECT_EQ(first.notes, "Civil and military.");

    const AirbaseInfo& second = list[1];
    EXPECT_EQ(second.number, "2");
    EXPECT_EQ(second.name, "AB") << "text, comment, text: the comment is no part of the value";
    EXPECT_EQ(second.icao, "A&B") << "a lone CDATA section";
    EXPECT_EQ(second.lati, "4136");
    EXPECT_EQ(second.tower, "<none>") << "entities decoded";
    EXPECT_EQ(second.ils, "");
    EXPECT_EQ(second.ils2, "111.10");
    EXPECT_EQ(second.runway2, "13/31");
    EXPECT_EQ(second.notes, "Sukhumi-Babushara, caf\xC3\xA9 south.") << "a character reference in a UTF-8 file";
}

// One fixture file and the outcome it must give. An empty message means that the file loads.
struct FixtureCase {
    const char* file;
    const char* message;
    size_t recordsBefore;  // records appended before the fault
};

// GoogleTest finds this overload by the argument's type, so it has to stay in the same namespace
// as FixtureCase. It makes a failing case show its file name.
void PrintTo(const FixtureCase& c, std::ostream* os)
{
    *os << c.file;
}

class Fixture : public testing::TestWithParam<FixtureCase> {};

TEST_P(Fixture, StopsWithItsMessage)
{
    std::vector<AirbaseInfo> list(1);  // the loader appends; it never clears
    EXPECT_EQ(LoadError(kFixtures + GetParam().file, list), GetParam().message);
    // The placeholder record counts as one, so bad-airbase.xml must leave 1 + 1 = 2 records: its
    // good first airbase is kept although the second fails.
    EXPECT_EQ(list.size(), 1 + GetParam().recordsBefore);
}

// An airbase that lacks a field is not appended at all, hence 0 for missing-notes.xml. The last
// case is a success: a root without airbases loads and adds nothing.
INSTANTIATE_TEST_SUITE_P(Cases, Fixture,
                         testing::Values(FixtureCase{"no-such-file.xml", "bad parse", 0},
                                         FixtureCase{"empty.xml", "bad parse", 0},
                                         FixtureCase{"malformed.xml", "bad parse", 0},
                                         FixtureCase{"lower-case-root.xml", "bad root: airfields", 0},
                                         FixtureCase{"comment-only.xml", "bad root: no element", 0},
                                         FixtureCase{"bad-airbase.xml", "bad airbase: Airport", 1},
                                         FixtureCase{"swapped-name-icao.xml", "no name attribute", 0},
                                         FixtureCase{"missing-notes.xml", "no notes attribute", 0},
                                         FixtureCase{"extra-in-the-middle.xml", "no tacan attribute", 0},
                                         FixtureCase{"empty-root.xml", "", 0}));

// The order is part of the test data: the builders write the elements in this order, and the load
// report's fields array is indexed the same way, from number at 0 to notes at 14.
const char* const kFieldNames[] = {"number", "name",     "icao",     "lati",   "longi",   "tower",     "tacan", "ils",
                                   "ils2",   "adfouter", "adfinner", "runway", "runway2", "elevation", "notes"};

// Builds a one-line document with one airbase whose fields all hold "x", except the one named. An
// empty name matches no field and so gives the complete, loadable document.
std::string AirbaseWithout(const std::string& missing)
{
    std::string airbase = "<Airbase>";
    for (const char* name : kFieldNames) {
        if (name != missing) {
            airbase += std::string("<") + name + ">x</" + name + ">";
        }
    }
    return "<Airfields>" + airbase + "</Airbase></Airfields>";
}

TEST(AirfieldsLoader, EachMissingFieldFailsWithItsOwnName)
{
    for (const char* name : kFieldNames) {
        EXPECT_EQ(LoadErrorFrom(AirbaseWithout(name)), std::string("no ") + name + " attribute") << name;
    }
    // The control case: with nothing left out the same builder must load, which shows that the
    // failures above come from the missing field alone.
    EXPECT_EQ(LoadErrorFrom(AirbaseWithout("")), "");
}

TEST(AirfieldsLoader, ReportsTheLinesOfEachAirbaseAndItsFields)
{
    std::string document = AirbaseWithout("");
    // The second airbase starts on line 3, its fields one a line below it.
    std::string spread = document.substr(document.find("<Airbase>"));
    // Leaves exactly one Airbase element, from its start tag to its end tag, without the root's
    // end tag.
    spread = spread.substr(0, spread.find("</Airfields>"));
    // Puts a line break between each pair of touching tags. After the insertion `at` still points
    // at '>', so adding 3 steps over '>', the line break and '<'.
    for (size_t at = 0; (at = spread.find("><", at)) != std::string::npos; at += 3) {
        spread.insert(at + 1, "\n");
    }
    document.insert(document.find("</Airfields>"), "\n<!-- a\ncomment -->" + spread);
    AirfieldsLoadReport report;
    std::vector<AirbaseInfo> list;
    AirfieldsLoader::LoadAirfieldsFrom(document, list, &report);
    ASSERT_EQ(list.size(), 2u);
    ASSERT_EQ(report.airbases.size(), 2u);
    EXPECT_EQ(report.airbases[0].airbase, 1u);
    EXPECT_EQ(report.airbases[0].fields[14], 1u);
    EXPECT_EQ(report.airbases[1].airbase, 3u);
    for (size_t field = 0; field < 15; ++field) {
        EXPECT_EQ(report.airbases[1].fields[field], 4 + field) << kFieldNames[field];
    }
}

// The number attribute does not stand in for the number element, so the first field is still
// reported as missing.
TEST(AirfieldsLoader, AnAirbaseWithNoFieldsFailsOnTheFirst)
{
    EXPECT_EQ(LoadErrorFrom("<Airfields><Airbase number='1'/></Airfields>"), "no number attribute");
}

TEST(AirfieldsLoader, OnlyTheFirstTopLevelElementIsRead)
{
    std::vector<AirbaseInfo> list;
    // Other, with its unknown child, would be refused as a root, but the load does not look past
    // the first element. In the last check of this test Other comes first and is refused, while
    // the comment before it is skipped.
    AirfieldsLoader::LoadAirfieldsFrom("<Airfields/><Other><junk/></Other>", list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(LoadErrorFrom("<!-- prolog --><Other/><Airfields/>"), "bad root: Other");
}

// A file of two airbases, one a line from line 2: UGSB, then UGKO with the
// element of `field` replaced by `replacement` (or left out).
std::string TwoAirbases(const std::string& field = "", const std::string& replacement = "")
{
    // The parameters hide those of the outer function on purpose: UGSB is built with an empty
    // field name, which matches nothing, so only UGKO gets the replacement.
    const auto airbase = [](const std::string& icao, const std::string& field, const std::string& replacement) {
        std::string line = "<Airbase>";
        for (const char* name : kFieldNames) {
            const std::string text = std::string(name) == "icao" ? icao : "x";
            // The + operators bind tighter than the conditional, so the replacement takes the
            // place of the whole element, tags included. An empty replacement therefore removes
            // the field.
            line += name == field ? replacement : std::string("<") + name + ">" + text + "</" + name + ">";
        }
        return line + "</Airbase>\n";
    };
    return "<Airfields>\n" + airbase("UGSB", "", "") + airbase("UGKO", field, replacement) + "</Airfields>\n";
}

// A document and the place at which its error must be reported. The expected text joins three
// values, so one comparison checks them all.
struct LocatedCase {
    const char* what;
    std::string document;
    // "LINE|AIRFIELD|MESSAGE" of the error, or "" where the file loads.
    std::string expected;
};

// Shows the short description in place of the whole document when a case fails.
void PrintTo(const LocatedCase& c, std::ostream* os)
{
    *os << c.what;
}

class Located : public testing::TestWithParam<LocatedCase> {};

TEST_P(Located, SaysWhereTheFaultIs)
{
    std::vector<AirbaseInfo> list;
    std::string found;
    try {
        AirfieldsLoader::LoadAirfieldsFrom(GetParam().document, list);
    } catch (const AirfieldsLoadError& error) {
        found = std::to_string(error.Line()) + "|" + error.Airfield() + "|" + error.what();
    }
    EXPECT_EQ(found, GetParam().expected);
}

// Exactly the longest accepted field; the case that uses it adds one more 'n' to go over. The
// parentheses matter, since braces would select the constructor that takes a list of characters.
const std::string kLongest(AirfieldsLoader::kMaxFieldBytes, 'n');

INSTANTIATE_TEST_SUITE_P(
    Messages, Located,
    testing::Values(
        LocatedCase{"a field in its place", TwoAirbases(), ""},
        LocatedCase{"a missing field: the element in its place", TwoAirbases("tacan"),
                    "3|airfield 2 (UGKO)|no tacan attribute"},
        LocatedCase{"a missing last field: after the one before",
                    "<Airfields>\n<Airbase><number>1</number><name/><icao>UGSB</icao><lati/><longi/><tower/><tacan/>"
                    "<ils/><ils2/><adfouter/><adfinner/><runway/><runway2/>\n<elevation/>\n</Airbase></Airfields>",
                    "3|airfield 1 (UGSB)|no notes attribute"},
        LocatedCase{"an airbase of no fields", "<Airfields>\n\n<Airbase/></Airfields>",
                    "3|airfield 1|no number attribute"},
        LocatedCase{"the code is known from further on", TwoAirbases("number"),
                    "3|airfield 2 (UGKO)|no number attribute"},
        LocatedCase{"no code to name", TwoAirbases("icao"), "3|airfield 2|no icao attribute"},
        LocatedCase{"a field of a child element", TwoAirbases("notes", "<notes>\n<b>bold</b></notes>"),
                    "4|airfield 2 (UGKO)|bad parse"},
        LocatedCase{"a child element among texts", TwoAirbases("name", "<name>a <b/> b</name>"),
                    "3|airfield 2 (UGKO)|bad parse"},
        LocatedCase{"a field too long", TwoAirbases("notes", "<notes>" + kLongest + "n</notes>"),
                    "3|airfield 2 (UGKO)|bad parse"},
        LocatedCase{"a bad airbase", "<Airfields>\n<!-- c -->\n  <Airport/>\n</Airfields>", "3||bad airbase: Airport"},
        LocatedCase{"a bad root", "<?xml version='1.0'?>\n\n<airfields/>", "3||bad root: airfields"},
        LocatedCase{"no element: no place to name", "<!-- nothing -->\n", "0||bad root: no element"},
        LocatedCase{"an end tag that does not match", TwoAirbases("name", "<name>x</nam>"), "3||bad parse"},
        LocatedCase{"a reference to a control", TwoAirbases("name", "<name>&#1;</name>"), "3||bad parse"},
        LocatedCase{"a reference to escape", TwoAirbases("name", "<name>\n&#27;[1m</name>"), "4||bad parse"},
        LocatedCase{"a reference to a surrogate", TwoAirbases("notes", "<notes>&#xD800;</notes>"), "3||bad parse"},
        LocatedCase{"a reference beyond the last character", TwoAirbases("notes", "<notes>&#x110000;</notes>"),
                    "3||bad parse"},
        LocatedCase{"a reference without digits", TwoAirbases("notes", "<notes>&#;</notes>"), "3||bad parse"},
        LocatedCase{"a reference in an attribute", "<Airfields a='&#x1F;'/>", "1||bad parse"},
        LocatedCase{"references XML allows, in UTF-8",
                    "<?xml version='1.0'?>" +
                        TwoAirbases("notes", "<notes>&#9;&#xA;&#xD7FF;&#xE000;&#xFFFD;&#x10FFFF;</notes>"),
                    ""},
        LocatedCase{"references XML allows, in Windows-1252",
                    TwoAirbases("notes", "<notes>&#9;&#13;&#32;&#255;</notes>"), ""}));

TEST(AirfieldsLoader, NestingTooDeepIsRefusedAtItsLine)
{
    std::string deep = "<Airfields>\n";
    for (size_t level = 1; level < AirfieldsLoader::kMaxNesting; ++level) {
        deep += "<a>";
    }
    deep += "\n<too-deep/>";
    std::vector<AirbaseInfo> list;
    try {
        AirfieldsLoader::LoadAirfieldsFrom(deep, list);
        // Reached only if the load did not throw; without it the test would pass when nothing is
        // refused.
        FAIL() << "loaded";
    } catch (const AirfieldsLoadError& error) {
        EXPECT_STREQ(error.what(), "bad parse");
        EXPECT_EQ(error.Line(), 3u);
    }
}

TEST(AirfieldsLoader, AFieldsValueIsItsTextOrCdataAlone)
{
    // Each content becomes the tower of the second airbase. A comment, processing instruction or
    // DOCTYPE on its own gives an empty value, while pieces of text and CDATA around a comment are
    // joined without a gap.
    const struct {
        const char* content;
        const char* value;
    } cases[] = {
        {"131.00", "131.00"},
        {"<![CDATA[A&B]]>", "A&B"},
        {"<!-- 131.00 closed -->", ""},
        {"<?pi 131.00?>", ""},
        {"<!DOCTYPE x>", ""},
        {"A<!-- c -->B", "AB"},
        {"131.00<!-- closed on Sundays -->", "131.00"},
        {"<!-- was 124.00 -->131.00", "131.00"},
        {"131.<![CDATA[00]]>", "131.00"},
    };
    for (const auto& c : cases) {
        std::vector<AirbaseInfo> list;
        AirfieldsLoader::LoadAirfieldsFrom(TwoAirbases("tower", std::string("<tower>") + c.content + "</tower>"), list);
        ASSERT_EQ(list.size(), 2u) << c.content;
        EXPECT_EQ(list[1].tower, c.value) << c.content;
    }
}

TEST(AirfieldsLoader, KeepsAnAmpersandThatStartsNoReferenceAndReportsItsLine)
{
    // Line 2 holds references, a comment and CDATA, and no bare '&'.
    std::string document = TwoAirbases("notes", "<notes>Zhoushan Airport & Co &nbsp; &amp\n&</notes>");
    document.replace(document.find("<tower>x</tower>"), 16, "<tower><!-- & --></tower>");
    document.replace(document.find("<runway>x</runway>"), 18, "<runway><![CDATA[&]]></runway>");
    document.replace(document.find("<notes>x</notes>"), 16, "<notes>&amp; &lt;&#38;&#x26;</notes>");
    document.replace(0, 11, "<Airfields note='R&D'>");
    AirfieldsLoadReport report;
    std::vector<AirbaseInfo> list;
    AirfieldsLoader::LoadAirfieldsFrom(document, list, &report);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].notes, "& <&&");
    EXPECT_EQ(list[0].runway, "&");
    EXPECT_EQ(list[1].notes, "Zhoushan Airport & Co &nbsp; &amp &") << "white space condensed as ever";
    EXPECT_EQ(report.bareAmpersands, (std::vector<size_t>{1, 3, 4})) << "each line once";
}

TEST(AirfieldsLoader, KeepsABareAmpersandInAWindows1252File)
{
    std::vector<AirbaseInfo> list;
    AirfieldsLoader::LoadAirfieldsFrom(
        "<?xml version='1.0' encoding='windows-1252'?>" + TwoAirbases("name", "<name>Caf\xE9 & Bar</name>"), list);
    ASSERT_EQ(list.size(), 2u);
    // The accented letter stays the single byte it was in the input; the loader does not convert
    // the text to UTF-8.
    EXPECT_EQ(list[1].name, "Caf\xE9 & Bar");
}

TEST(AirfieldsLoader, RefusesWhatWouldExhaustTheParser)
{
    std::string deep;
    for (int i = 0; i < 200'000; ++i) {
        deep += "<a>";  // enough to overflow the parser's recursion
    }
    EXPECT_EQ(LoadErrorFrom(deep), "bad parse");
    // The spaces alone fill the limit, so the two root tags push the document over it.
    EXPECT_EQ(LoadErrorFrom("<Airfields>" + std::string(AirfieldsLoader::kMaxFileBytes, ' ') + "</Airfields>"),
              "bad parse");
    // The explicit length of 13 keeps the leading NUL and the 12 characters after it; without it
    // the string would end at the NUL and be empty.
    EXPECT_EQ(LoadErrorFrom(std::string("\0<Airfields/>", 13)), "bad parse") << "the text ends at a NUL";
}

std::string Repeat(const std::string& piece, size_t times)
{
    std::string text;
    text.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

TEST(AirfieldsLoader, RefusesMoreNodesThanItAccepts)
{
    // One airbase of 31 nodes in the root, then an ignored element holding
    // empty elements: every node costs the parser memory, wherever it is.
    const auto withNodes = [](size_t nodes) {
        std::string document = AirbaseWithout("");
        // The 33 are the root, the 31 nodes of the airbase (itself, 15 fields and their 15 texts)
        // and the ignored element. The count is unsigned, so it must be at least 33. The extra
        // element comes after notes, where the loader accepts it.
        document.insert(document.find("</Airbase>"), "<ignored>" + Repeat("<a/>", nodes - 33) + "</ignored>");
        return document;
    };
    EXPECT_EQ(LoadErrorFrom(withNodes(AirfieldsLoader::kMaxNodes)), "");
    EXPECT_EQ(LoadErrorFrom(withNodes(AirfieldsLoader::kMaxNodes + 1)), "bad parse");
}

TEST(AirfieldsLoader, RefusesAFieldLongerThanItAccepts)
{
    const auto withNotes = [](const std::string& notes) {
        std::string document = AirbaseWithout("");
        document.replace(document.find("<notes>x</notes>"), 16, "<notes>" + notes + "</notes>");
        return document;
    };
    const std::string longest(AirfieldsLoader::kMaxFieldBytes, 'n');
    EXPECT_EQ(LoadErrorFrom(withNotes(longest)), "");
    EXPECT_EQ(LoadErrorFrom(withNotes(longest + "n")), "bad parse");
    EXPECT_EQ(LoadErrorFrom(withNotes("<!--" + longest + "n-->")), "") << "a lone comment is no value";
    // The check of the two halves plus one 'n' needs an even kMaxFieldBytes: with an odd one the
    // halves would lose a byte and the sum would only just reach the limit.
    const std::string half(AirfieldsLoader::kMaxFieldBytes / 2, 'n');
    EXPECT_EQ(LoadErrorFrom(withNotes(half + "<!--c-->" + half)), "");
    EXPECT_EQ(LoadErrorFrom(withNotes(half + "<!--c-->" + half + "n")), "bad parse") << "the pieces count together";
    // Only the content counts towards the length, not the CDATA markers around it.
    EXPECT_EQ(LoadErrorFrom(withNotes("<![CDATA[" + longest + "]]>")), "");
}

TEST(AirfieldsLoader, RefusesMoreAttributesOnAnElementThanItAccepts)
{
    const auto withAttributes = [](size_t count) {
        std::string root = "<Airfields";
        for (size_t i = 0; i < count; ++i) {
            // Every attribute gets its own name, a0, a1 and so on, so that a refusal is due to
            // their number and not to a duplicate.
            root += " a" + std::to_string(i) + "='1'";
        }
        return root + "/>";
    };
    EXPECT_EQ(LoadErrorFrom(withAttributes(AirfieldsLoader::kMaxAttributes)), "");
    EXPECT_EQ(LoadErrorFrom(withAttributes(AirfieldsLoader::kMaxAttributes + 1)), "bad parse");
    EXPECT_EQ(LoadErrorFrom(withAttributes(100'000)), "bad parse") << "refused before the parser's pairwise check";
}

// The message and the system's reason of a load that fails, or two empty texts.
std::pair<std::string, std::string> LoadFailure(const std::string& file)
{
    std::vector<AirbaseInfo> list;
    try {
        // Only AirfieldsLoadError is caught here, since the reason is read from it; another type
        // of exception would fail the calling test.
        AirfieldsLoader(file).LoadAirfields(list);
    } catch (const AirfieldsLoadError& error) {
        return {error.what(), error.Reason()};
    }
    return {};
}

TEST(AirfieldsLoader, ReadsNoMoreOfAFileThanItAccepts)
{
    // The process id in the name keeps test runs in parallel from using each other's file.
    const std::string big = testing::TempDir() + "pistevo-too-big-" + std::to_string(getpid()) + ".xml";
    std::FILE* file = std::fopen(big.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // Sets the size to one byte over the limit without writing the content, so the test needs no
    // buffer of that size.
    ASSERT_EQ(ftruncate(fileno(file), static_cast<off_t>(AirfieldsLoader::kMaxFileBytes) + 1), 0);
    std::fclose(file);
    // EXPECT rather than ASSERT, so that the file is removed even when the check fails.
    EXPECT_EQ(LoadFailure(big), std::make_pair(std::string("bad parse"), std::string("File too large")));
    std::remove(big.c_str());
}

TEST(AirfieldsLoader, OpensOnlyRegularFilesAndNeverWaits)
{
    // A FIFO nobody writes to would block a plain open for ever.
    const std::string fifo = testing::TempDir() + "pistevo-fifo-" + std::to_string(getpid());
    // Nobody opens the writing end, so a load that waited for a writer would hang the test here
    // instead of failing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::pair<std::string, std::string> refused("bad parse", "not a regular file");
    EXPECT_EQ(LoadFailure(fifo), refused);
    std::remove(fifo.c_str());
    EXPECT_EQ(LoadFailure("/dev/zero"), refused) << "a device without end";
    EXPECT_EQ(LoadFailure("/dev/null"), refused);
    // A directory is refused with the system's own wording, unlike the devices and the FIFO, which
    // share the loader's text.
    EXPECT_EQ(LoadFailure("."), std::make_pair(std::string("bad parse"), std::string("Is a directory")));
    EXPECT_EQ(LoadFailure(kFixtures + "no-such-file.xml"),
              std::make_pair(std::string("bad parse"), std::string("No such file or directory")));
    EXPECT_EQ(LoadFailure(kFixtures + "malformed.xml"), std::make_pair(std::string("bad parse"), std::string()))
        << "a file that was read has no system reason";
}

// A pipe holding `bytes`, closed at the writing end, read through the
// descriptor interface as standard input would be.
std::pair<std::string, size_t> LoadThroughPipe(const std::string& bytes)
{
    // Writing to a pipe whose reading end is closed raises SIGPIPE, which ends the process by
    // default. Ignored, it lets write return an error instead. The setting holds for the whole
    // process and is not restored.
    std::signal(SIGPIPE, SIG_IGN);  // the reader may stop before the writer has done
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    // A pipe holds only a limited amount, so writing a large document from the thread that reads
    // it would block for ever. The writer works on the locals by reference and must be joined
    // before they go away.
    std::thread writer([&] {
        for (size_t written = 0; written < bytes.size();) {
            // write may accept only part of the data, so each round continues from what has been
            // written so far.
            const ssize_t n = write(ends[1], bytes.data() + written, bytes.size() - written);
            if (n <= 0) {
                break;  // the reader stopped reading
            }
            written += static_cast<size_t>(n);
        }
        // Closing the writing end is what gives the reader its end of file; without it a load that
        // reads to the end would keep waiting.
        close(ends[1]);
    });
    std::vector<AirbaseInfo> list;
    std::string failure;
    try {
        AirfieldsLoader::LoadAirfieldsFromDescriptor(ends[0], list);
    } catch (const AirfieldsLoadError& error) {
        failure = std::string(error.what()) + "|" + error.Reason();
    }
    // The reading end has to be closed before the join. If the load stopped early, the writer may
    // be blocked on a full pipe, and only this close makes its write fail and the thread end.
    close(ends[0]);
    writer.join();
    return {failure, list.size()};
}

TEST(AirfieldsLoader, ReadsAnOpenDescriptorWithinTheSameBound)
{
    EXPECT_EQ(LoadThroughPipe(AirbaseWithout("")), std::make_pair(std::string(), size_t{1}));
    EXPECT_EQ(LoadThroughPipe("<Airfields>" + std::string(AirfieldsLoader::kMaxFileBytes, ' ') + "</Airfields>"),
              std::make_pair(std::string("bad parse|File too large"), size_t{0}));
    // The unclosed root is read to its end and then fails as XML, so nothing follows the bar:
    // there is no system reason.
    EXPECT_EQ(LoadThroughPipe("<Airfields>"), std::make_pair(std::string("bad parse|"), size_t{0}));
}

TEST(AirfieldsLoader, RefusesACharacterReferenceItsEncodingCannotHold)
{
    std::string airbase = AirbaseWithout("");
    // Puts in references both below and above 255. 233 and xF3 would fit in one byte, but 8364,
    // x141 and x17A do not, and they make the document fail unless it is read as UTF-8.
    airbase.replace(airbase.find("<name>x</name>"), 14, "<name>Caf&#233; &#8364;5 &#x141;&#xF3;d&#x17A;</name>");
    EXPECT_EQ(LoadErrorFrom(airbase), "bad parse") << "no declaration";
    EXPECT_EQ(LoadErrorFrom("<?xml version='1.0' encoding='windows-1252'?>" + airbase), "bad parse");
    std::vector<AirbaseInfo> list;
    // The same airbase loads once a declaration without an encoding precedes it, so the
    // declaration alone decides the outcome.
    AirfieldsLoader::LoadAirfieldsFrom("<?xml version='1.0'?>" + airbase, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "Caf\u00E9 \u20AC5 \u0141\u00F3d\u017A") << "read as UTF-8";
}

TEST(AirfieldsLoader, CarriageReturnsBecomeLineFeeds)
{
    std::string document = AirbaseWithout("");
    // Covers the three line endings: the pair \r\n becomes one line feed, a lone \r becomes one
    // too, and \n stays as it is.
    document.replace(document.find("<notes>x</notes>"), 16, "<notes><![CDATA[one\r\ntwo\rthree\n]]></notes>");
    std::vector<AirbaseInfo> list;
    AirfieldsLoader::LoadAirfieldsFrom(document, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].notes, "one\ntwo\nthree\n") << "CDATA keeps its white space";
}

}  // namespace

namespace {

// The sample file is there to show every kind of page; it must keep doing so.
TEST(SampleAirfields, LoadAndCoverThePagesCases)
{
    std::vector<AirbaseInfo> list;
    // Also relative to the working directory, and two levels above it, so moving the tests breaks
    // this path as well as the fixtures.
    ASSERT_EQ(LoadError("../../examples/Airfields.xml", list), "");
    EXPECT_GE(list.size(), 12u);
    // Takes the predicate as auto, so each check below can pass its own lambda; the list is
    // captured by reference.
    const auto any = [&](auto predicate) { return std::any_of(list.begin(), list.end(), predicate); };
    EXPECT_TRUE(any([](const AirbaseInfo& a) { return a.tower.empty(); })) << "an airfield with no tower";
    EXPECT_TRUE(any([](const AirbaseInfo& a) { return a.tacan.empty(); })) << "one with no TACAN";
    EXPECT_TRUE(any([](const AirbaseInfo& a) { return a.ils.empty() && !a.ils2.empty(); })) << "ils2 but no ils";
    EXPECT_TRUE(any([](const AirbaseInfo& a) { return a.ils.empty() && a.ils2.empty(); })) << "neither ILS";
    EXPECT_TRUE(any([](const AirbaseInfo& a) { return !a.runway2.empty() && a.runway.size() > 24; }))
        << "runways long enough to scroll";
    EXPECT_TRUE(any([](const AirbaseInfo& a) { return a.notes.size() > 80; })) << "notes long enough to scroll";
    EXPECT_TRUE(any([](const AirbaseInfo& a) {
        // char may be signed, and then a byte above 0x7F would be negative and the comparison
        // never true; the cast prevents that.
        return std::any_of(a.name.begin(), a.name.end(), [](char c) { return static_cast<unsigned char>(c) > 0x7F; });
    })) << "a name with a non-ASCII letter";
    for (const AirbaseInfo& airbase : list) {
        // Both lengths include the hemisphere letter: "450010N" has 7 characters and "0371950E"
        // has 8, as longitude takes one more digit for its degrees.
        EXPECT_EQ(airbase.lati.size(), 7u) << airbase.name;
        EXPECT_EQ(airbase.longi.size(), 8u) << airbase.name;
    }
}

}  // namespace
