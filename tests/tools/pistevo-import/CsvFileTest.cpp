// CSV as the open data writes it, and as a damaged file may hold it: fields by
// header name, RFC 4180 quoting, and malformed rows skipped with their lines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImportFixture.h"
#include "tools/pistevo-import/CsvFile.h"
#include "tools/pistevo-import/ImportError.h"

namespace {

using import_test::WriteFile;

// Feeds small CSV texts to the reader through a real file and compares two lists: the rows it
// handed over and the line numbers of those it rejected. ParseText does the round trip of writing,
// opening, finding the columns a and b, visiting the rows and then asking for the malformed lines,
// and the table of cases and the test of the field bound both rest on it. The last test opens
// files itself, because there the constructor or the column lookup is expected to throw.
struct Parsed {
    std::vector<std::vector<std::string>> rows;  // each row's line, then its fields a and b
    std::vector<size_t> malformed;
};

Parsed ParseText(const std::string& text)
{
    emulator_test::TempDir dir;
    const std::string path = dir.path() + "/file.csv";
    WriteFile(path, text);
    CsvFile file(path);
    // Columns are looked up once, before the rows are read, and the rows are indexed with the
    // result. With the header "x","b","a", the row 1,"two","three" gives three for a and two for
    // b.
    const size_t a = file.Column("a");
    const size_t b = file.Column("b");
    Parsed parsed;
    file.ForEachRow([&](const CsvRow& row) {
        // Line and fields are copied into strings of their own, since the row, the file and the
        // scratch folder are gone when the result is returned.
        parsed.rows.push_back({std::to_string(row.Line()), std::string(row[a]), std::string(row[b])});
        // Returning false tells the reader that the caller rejects the row. It is recorded first,
        // so a refused row appears in both lists.
        return row[a] != "refuse";
    });
    // Asked only after the visit, because the caller's refusals are added during it.
    parsed.malformed = file.MalformedLines();
    return parsed;
}

using Rows = std::vector<std::vector<std::string>>;
using Lines = std::vector<size_t>;

struct Case {
    const char* what;
    std::string text;
    Rows rows;
    // For an unclosed quote this is the line where its row starts. The rows after it must still be
    // read, so one stray quote cannot swallow the rest of the file.
    Lines malformed;
};

TEST(CsvFileTest, ReadsFieldsByHeaderNameAndSkipsMalformedRowsByLine)
{
    const Case cases[] = {
        {"columns found by name, wherever they are",
         "\"x\",\"b\",\"a\"\n1,\"two\",\"three\"\n",
         {{"2", "three", "two"}},
         {}},
        {"a quoted comma",
         "a,b\n\"Harstad/Narvik Airport, Evenes\",2\n",
         {{"2", "Harstad/Narvik Airport, Evenes", "2"}},
         {}},
        {"doubled quotes", "a,b\n\"Bravo \"\"Old\"\" Field\",x\n", {{"2", "Bravo \"Old\" Field", "x"}}, {}},
        {"a line break inside quotes; the next row's line counts it",
         "a,b\n\"Golf\nLine\",1\n3,4\n",
         {{"2", "Golf\nLine", "1"}, {"4", "3", "4"}},
         {}},
        {"UTF-8 kept byte for byte",
         "a,b\n\"Egilssta\xC3\xB0ir\",\"\xE2\x80\x93\"\n",
         {{"2", "Egilssta\xC3\xB0ir", "\xE2\x80\x93"}},
         {}},
        {"CR LF line ends and a byte-order mark",
         "\xEF\xBB\xBF"
         "a,b\r\n1,2\r\n3,4\r\n",
         {{"2", "1", "2"}, {"3", "3", "4"}},
         {}},
        {"empty fields and a last line without its line feed", "a,b\n,\n5,6", {{"2", "", ""}, {"3", "5", "6"}}, {}},
        {"blank lines between rows", "a,b\n\n1,2\n\n\n3,4\n", {{"3", "1", "2"}, {"6", "3", "4"}}, {}},
        {"too few and too many fields", "a,b\n1\n2,3\n4,5,6\n7,8\n", {{"3", "2", "3"}, {"5", "7", "8"}}, {2, 4}},
        {"a quote inside an unquoted field", "a,b\n1,x\"y\n2,3\n", {{"3", "2", "3"}}, {2}},
        {"text after a closing quote", "a,b\n\"1\"x,2\n3,4\n", {{"3", "3", "4"}}, {2}},
        {"a quote never closed costs its own row only",
         "a,b\n\"open,1\n\"c\",\"d\"\n5,6\n",
         {{"3", "c", "d"}, {"4", "5", "6"}},
         {2}},
        {"a quote never closed in the last row", "a,b\n1,2\n\"open,3\n", {{"2", "1", "2"}}, {3}},
        {"a row the caller refuses", "a,b\nrefuse,1\n2,3\n", {{"2", "refuse", "1"}, {"3", "2", "3"}}, {2}},
    };
    for (const Case& c : cases) {
        const Parsed parsed = ParseText(c.text);
        EXPECT_EQ(parsed.rows, c.rows) << c.what;
        EXPECT_EQ(parsed.malformed, c.malformed) << c.what;
    }
}

TEST(CsvFileTest, AFieldAboveTheBoundMakesItsRowMalformed)
{
    // One byte above the bound, in a field that is otherwise well formed, so only its size can
    // make the row malformed.
    const std::string huge(CsvFile::kMaxFieldBytes + 1, 'x');
    const Parsed parsed = ParseText("a,b\n\"" + huge + "\",1\n2,3\n");
    // The parentheses keep the macro from splitting its argument at the commas inside the braces.
    EXPECT_EQ(parsed.rows, (Rows{{"3", "2", "3"}}));
    EXPECT_EQ(parsed.malformed, (Lines{2}));
}

TEST(CsvFileTest, AMissingColumnOrFileIsNamed)
{
    emulator_test::TempDir dir;
    const std::string path = dir.path() + "/runways.csv";
    WriteFile(path, "\"id\",\"airport_ref\"\n1,2\n");
    CsvFile file(path);
    try {
        // The file opens without complaint; it is the lookup that throws, so a missing column is
        // found before any row is visited.
        file.Column("length_ft");
        FAIL() << "no error";
    } catch (const ImportError& error) {
        EXPECT_EQ(std::string(error.what()), path + ": no column \"length_ft\" in its header");
    }
    const struct {
        std::string path;
        std::string message;
    } unreadable[] = {
        {dir.path() + "/missing.csv", dir.path() + "/missing.csv: No such file or directory"},
        {dir.path(), dir.path() + ": Is a directory"},
        {"/dev/null", "/dev/null: not a regular file"},
    };
    for (const auto& c : unreadable) {
        try {
            CsvFile{c.path};  // NOLINT(bugprone-unused-raii): opening is what fails
            // A non-fatal failure, so the loop still tries the remaining paths.
            ADD_FAILURE() << c.path << ": no error";
        } catch (const ImportError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
    WriteFile(dir.path() + "/empty.csv", "");
    // An empty file is a readable regular file but has no header, and the constructor alone must
    // throw.
    EXPECT_THROW(CsvFile{dir.path() + "/empty.csv"}, ImportError);
}

}  // namespace
