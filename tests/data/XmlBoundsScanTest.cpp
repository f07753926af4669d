/*
 * Checks the verdicts of XmlBoundsScan against the trees that TinyXML really builds. Each case
 * table feeds one parameterised test, which compares the scan's answer with the expected one and,
 * where that is acceptance, parses the document and measures its tree with ParsedShape. Two plain
 * tests pin what the tables leave open: the exact node count at which the scan starts to refuse,
 * and the line ends that Normalise produces. The cases share constants only, so they may run in
 * any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/XmlBoundsScan.h"
#include "tests/data/ParsedShape.h"

namespace {

// Appends one copy per pass, so a count of zero or less gives an empty string.
std::string Repeat(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

const std::string kUtf8 = "<?xml version='1.0'?>";  // no encoding: TinyXML reads the rest as UTF-8

// Three levels, four attributes on one element, 400 nodes. The last is roomy on purpose of the
// nesting cases: fifty "<a><b>t</b></a>" under one root make 1 + 50 * 3 = 151 nodes, so only depth
// can refuse there.
constexpr XmlBoundsScan::Limits kSmall = {3, 4, 400};

struct ScanCase {
    const char* what;
    std::string document;
    bool accepted;  // within kSmall
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ScanCase. A failure then shows the description instead of the document's raw bytes.
void PrintTo(const ScanCase& c, std::ostream* os)
{
    *os << c.what;
}

class Scan : public testing::TestWithParam<ScanCase> {};

TEST_P(Scan, FollowsTheParser)
{
    const ScanCase& c = GetParam();
    EXPECT_EQ(XmlBoundsScan::Accepts(c.document, kSmall), c.accepted);
    // Whatever the scan lets through, the parser's tree keeps within the limits.
    if (c.accepted) {
        // Only accepted documents are measured. A refused one may well have a small tree, as
        // "<r>&#256;</r>" has, so its shape would prove nothing.
        const ParsedShape shape(c.document);
        EXPECT_LE(shape.depth, kSmall.depth);
        EXPECT_LE(shape.attributes, kSmall.attributes);
        EXPECT_LE(shape.nodes, kSmall.nodes);
    }
}

// The refused documents reach level four only if read as the parser reads them. In the quoted '/>'
// case r, a, b and c are levels 1 to 4; a scan that closed a and b at the quoted signs would put c
// at level 2. In the last case the parser stops at the wrong end tag, so c is never built.
INSTANTIATE_TEST_SUITE_P(
    Nesting, Scan,
    testing::Values(
        ScanCase{"siblings do not add up", "<r>" + Repeat("<a><b>t</b></a>", 50) + "</r>", true},
        ScanCase{"empty elements close at once", "<r><a>" + Repeat("<b/>", 50) + "</a></r>", true},
        ScanCase{"one level too deep", "<r><a><b><c/></b></a></r>", false},
        ScanCase{"deep and never closed", Repeat("<a>", 100), false},
        ScanCase{"markup in comments and CDATA is not markup", "<r><!-- <a><a><a> --><![CDATA[<a><a><a>]]><a/></r>",
                 true},
        ScanCase{"a quoted '/>' does not close", "<r><a x='/>'><b x=\"/>\"><c/></b></a></r>", false},
        ScanCase{"'/>' in text does not close", "<r>/><a>/><b>/><c>t</c></b></a></r>", false},
        ScanCase{"an unknown tag ends at its first '>', quotes or not", "<r><!x '><a><b><c/></b></a>'></r>", false},
        ScanCase{"a declaration's other attributes end at the first '>'", "<r><?xml a='><a><b><c/></b></a>'?></r>",
                 false},
        ScanCase{"a declaration's version keeps its quotes", "<r><?xml version='></a></a>'?><a><b/></a></r>", true},
        ScanCase{"a quote in a bare value is the parser's error", "<r><a b=x'></a></a>'><c/></a></r>", true},
        ScanCase{"a UTF-8 mark counts as white space once the file is UTF-8",
                 "\xEF\xBB\xBF<r\xEF\xBB\xBF><a\xEF\xBB\xBF x='1'\xEF\xBB\xBF><b/></a></r>", true},
        ScanCase{"an end tag of another name is the parser's error", "<r><a></r><b><c/></b></a></r>", true}));

// A reference runs to its ';' and a UTF-8 lead byte takes the bytes after it, markup included. In
// the first case plain reading closes a and b and puts c at level 2, while the parser skips both
// end tags and reaches level 4. After 0xE9, which leads three bytes, "</" is swallowed. Some
// literals are split because a hexadecimal escape would take a following 'e' as another digit.
INSTANTIATE_TEST_SUITE_P(
    HiddenMarkup, Scan,
    testing::Values(
        ScanCase{"a character reference hiding an end tag", "<r><a>&#x</a>x1;<b>&#x</b>x1;<c/></b></a></r>", false},
        ScanCase{"a character reference hiding a quote", "<r a='&#x'x1;'><b/></r>", false},
        ScanCase{"a character reference with something else before its digits", "<r>&#x'>x41;&#' #65;<a/></r>", true},
        ScanCase{"'&#' in a comment is no reference", "<r><!-- see &# below --><a>x;</a></r>", true},
        ScanCase{"'&#' in CDATA is no reference", "<r><![CDATA[&#]]><a>1;</a></r>", true},
        ScanCase{"a UTF-8 lead byte hiding an end tag", kUtf8 + "<r>caf\xE9</r><a>t</a></r>", false},
        ScanCase{"a UTF-8 lead byte hiding a closing quote", kUtf8 + "<r a='caf\xC3'><b/></r>'/>", false},
        ScanCase{"a UTF-8 lead byte at the very end", kUtf8 + "<r>\xF0", false},
        ScanCase{"a lead byte followed by plain ASCII is one character",
                 kUtf8 + "<r a='Stra\xDF"
                         "e'>Stra\xDF"
                         "e Z\xFCrich</r>",
                 true},
        ScanCase{"bytes TinyXML's table counts as one: 0xC0, 0xC1, 0xF5 to 0xFF",
                 kUtf8 + "<r>\xC0 Paris \xC1\xF5\xFF</r>", true},
        ScanCase{"a comment is read byte for byte", kUtf8 + "<r><!-- caf\xE9--><!--\xF0--><a/></r>", true},
        ScanCase{"CDATA is read byte for byte", kUtf8 + "<r><![CDATA[caf\xE9]]><a/></r>", true},
        ScanCase{"text after the root element is not read", kUtf8 + "<r/>caf\xE9", true},
        ScanCase{"the same bytes in a Latin-1 file are letters",
                 "<?xml version='1.0' encoding='ISO-8859-1'?><r>caf\xE9</r>", true},
        ScanCase{"without a declaration the file is not UTF-8", "<r>caf\xE9</r>", true},
        ScanCase{"an encoding spelt with references", "<?xml encoding='&#85;TF-8'?><r/>", false}));

// Outside UTF-8 the accepted codes here end at 127 and resume at 160, up to 255; 128, 159 and 256
// mark the refused edges. The long hexadecimal number would leave 0x41, the letter A, in a count
// that kept only its low 32 bits, so size must be judged without wrapping.
INSTANTIATE_TEST_SUITE_P(
    References, Scan,
    testing::Values(
        ScanCase{"a code above 0xFF without a declaration", "<r>Caf&#233; &#8364;5</r>", false},
        ScanCase{"a code above 0xFF in a Windows-1252 file",
                 "<?xml version='1.0' encoding='windows-1252'?><r>&#x141;&#xF3;d&#x17A;</r>", false},
        ScanCase{"a code above 0xFF in an attribute value", "<r a='&#x1F600;'/>", false},
        ScanCase{"the first code past a byte", "<r>&#256;</r>", false},
        ScanCase{"the first code past a byte, in hexadecimal", "<r>&#x100;</r>", false},
        ScanCase{"a C1 control would read as Windows-1252", "<r>&#128;</r>", false},
        ScanCase{"the last C1 control", "<r>&#x9f;</r>", false},
        ScanCase{"digits that overflow the parser's count to a letter", "<r>&#x10000000000000041;</r>", false},
        ScanCase{"codes that are their own byte", "<r>&#65;&#127;&#xA0;&#160;&#233;&#xfF;&#255;</r>", true},
        ScanCase{"leading zeros do not make a code large",
                 "<r>&#x000000000000000000E9;&#0000000000000000000000233;</r>", true},
        ScanCase{"a reference in a comment is not read", "<r><!-- &#8364; --></r>", true},
        ScanCase{"any code in a file read as UTF-8", kUtf8 + "<r a='&#x1F600;'>&#8364;&#128;&#x141;</r>", true},
        ScanCase{"any code after a UTF-8 mark", "\xEF\xBB\xBF<r>&#8364;</r>", true},
        ScanCase{"a later declaration does not change the encoding",
                 kUtf8 + "<?xml version='1.0' encoding='windows-1252'?><r>&#8364;</r>", true}));

// The limit holds for each element by itself: the first document has five attributes in all, but
// four on r and one on e.
INSTANTIATE_TEST_SUITE_P(
    Attributes, Scan,
    testing::Values(ScanCase{"as many attributes as allowed", "<r a='1' b='2' c='3' d='4'><e f='5'/></r>", true},
                    ScanCase{"one attribute more", "<r><e a='1' b='2' c='3' d='4' f='5'/></r>", false},
                    ScanCase{"a declaration's attributes are not an element's",
                             "<?xml version='1' encoding='UTF-8' standalone='yes' a b c d e f?><r/>", true}));

TEST(XmlBoundsScan, CountsEveryNodeTheParserMakes)
{
    // Element, text, comment, CDATA, declaration, unknown, element, attribute.
    const std::string document = "<r>t<!--c--><![CDATA[d]]><?xml version='1'?><!x><a b='1'/></r>";
    EXPECT_EQ(ParsedShape(document).nodes, 8u);
    // Eight nodes pass a limit of eight and fail one of seven, so the limit is inclusive and a
    // kind of node left uncounted would show.
    EXPECT_TRUE(XmlBoundsScan::Accepts(document, {3, 4, 8}));
    EXPECT_FALSE(XmlBoundsScan::Accepts(document, {3, 4, 7}));
    EXPECT_TRUE(XmlBoundsScan::Accepts("<r>  <a/>  </r>", {3, 4, 2})) << "white space between elements is no node";
}

TEST(XmlBoundsScan, NormaliseEndsAtNulAndTurnsCarriageReturnsIntoLineFeeds)
{
    // The length of 12 is needed, as a plain literal would end at the NUL and never test it.
    // "\r\n" becomes one line feed, but "\n\r\r" becomes three.
    EXPECT_EQ(XmlBoundsScan::Normalise(std::string("a\r\nb\rc\n\r\rd\0e", 12)), "a\nb\nc\n\n\nd");
}

}  // namespace
