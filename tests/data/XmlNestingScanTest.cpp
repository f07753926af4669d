/*
 * Checks that XmlNestingScan foresees how deep TinyXML will nest a document. One parameterised
 * test runs through the table with a limit of three levels: it compares the scan's verdict with
 * the expected one, then has ParsedDepth parse each document expected to pass and measure the real
 * tree. A separate test covers Normalise, which settles line ends and where the text stops.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/XmlNestingScan.h"
#include "tests/data/ParsedDepth.h"

namespace {

std::string Repeat(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

struct ScanCase {
    const char* what;
    std::string document;
    bool acceptedAtThree;  // whether a limit of three levels lets it through
};

// Must stay in the namespace of ScanCase, where GoogleTest looks it up; otherwise failures would
// not show the description.
void PrintTo(const ScanCase& c, std::ostream* os)
{
    *os << c.what;
}

class Scan : public testing::TestWithParam<ScanCase> {};

TEST_P(Scan, FollowsTheParser)
{
    const ScanCase& c = GetParam();
    // A mismatch does not end the test, so the parser's depth is still checked below.
    EXPECT_EQ(XmlNestingScan::Accepts(c.document, 3), c.acceptedAtThree);
    // Whatever the scan lets through, the parser nests no deeper than allowed.
    if (c.acceptedAtThree) {
        EXPECT_LE(ParsedDepth(c.document), 3u);
    }
}

// Not every refusal is about depth. "<?xml encoding='&#85;TF-8'?><r/>" has one level, but 85 is
// the letter U, so the encoding's name appears only once the reference is decoded. The 0xE0 case
// is shallow too: that byte leads three, so it swallows the "</" after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, Scan,
    testing::Values(
        ScanCase{"siblings do not add up", "<r>" + Repeat("<a><b>t</b></a>", 50) + "</r>", true},
        ScanCase{"empty elements close at once", "<r><a>" + Repeat("<b/>", 50) + "</a></r>", true},
        ScanCase{"one level too deep", "<r><a><b><c/></b></a></r>", false},
        ScanCase{"deep and never closed", Repeat("<a>", 100), false},
        ScanCase{"markup in comments and CDATA is not markup",
                 "<r><!-- <a><a><a> --><![CDATA[<a><a><a>]]><a/></r>", true},
        ScanCase{"a quoted '/>' does not close", "<r><a x='/>'><b x=\"/>\"><c/></b></a></r>", false},
        ScanCase{"'/>' in text does not close", "<r>/><a>/><b>/><c>t</c></b></a></r>", false},
        ScanCase{"an unknown tag ends at its first '>', quotes or not", "<r><!x '><a><b><c/></b></a>'></r>", false},
        ScanCase{"a declaration's other attributes end at the first '>'",
                 "<r><?xml a='><a><b><c/></b></a>'?></r>", false},
        ScanCase{"a declaration's version keeps its quotes", "<r><?xml version='></a></a>'?><a><b/></a></r>", true},
        ScanCase{"a quote in a bare value is the parser's error", "<r><a b=x'></a></a>'><c/></a></r>", true},
        ScanCase{"a UTF-8 mark counts as white space once the file is UTF-8",
                 "\xEF\xBB\xBF<r\xEF\xBB\xBF><a\xEF\xBB\xBF x='1'\xEF\xBB\xBF><b/></a></r>", true},
        ScanCase{"a character reference hiding an end tag",
                 "<r><a>&#x</a>x1;<b>&#x</b>x1;<c/></b></a></r>", false},
        ScanCase{"a character reference hiding a quote", "<r a='&#x'x1;'><b/></r>", false},
        ScanCase{"a UTF-8 lead byte hiding markup",
                 "<?xml version='1.0' encoding='UTF-8'?><r>\xE0</r><a>t</a></r>", false},
        ScanCase{"a UTF-8 lead byte at the very end", "<?xml version='1.0'?><r>\xF0", false},
        ScanCase{"the same bytes in a Latin-1 file are letters",
                 "<?xml version='1.0' encoding='ISO-8859-1'?><r>caf\xE9</r>", true},
        ScanCase{"an encoding spelt with references", "<?xml encoding='&#85;TF-8'?><r/>", false}));

TEST(XmlNestingScan, NormaliseEndsAtNulAndTurnsCarriageReturnsIntoLineFeeds)
{
    // The explicit length carries the NUL and the 'e' after it into the string; the result ends at
    // 'd'. A carriage return joins only a line feed that follows it, so "c\n\r\rd" keeps three
    // line ends.
    EXPECT_EQ(XmlNestingScan::Normalise(std::string("a\r\nb\rc\n\r\rd\0e", 12)), "a\nb\nc\n\n\nd");
}

}  // namespace
