#include "platform/text/FontLibrary.h"
#include "platform/text/TextDrawing.h"
#include "platform/win32/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

using namespace pistevo::text;

namespace {

LOGFONTW Logfont(long height, long weight, const std::u16string& face = u"Arial")
{
    LOGFONTW result{};
    result.lfHeight = height;
    result.lfWeight = weight;
    face.copy(result.lfFaceName, LF_FACESIZE - 1);
    return result;
}

struct Extent {
    long width;
    long height;
};

Extent Measure(const LOGFONTW& font, const std::u16string& text, UINT format = DT_NOPREFIX | DT_SINGLELINE,
               LONG boxWidth = 1000)
{
    auto lock = FontLibrary::Instance().Acquire();
    std::string error;
    SizedFont* sized = FontLibrary::Instance().GetSizedFont(lock, font, error);
    EXPECT_NE(sized, nullptr) << error;
    if (!sized)
        return {-1, -1};
    RECT rect{3, 5, 3 + boxWidth, 5 + 40};
    TextDrawing::Run(lock, *sized, text, rect, format | DT_CALCRECT, nullptr, nullptr);
    EXPECT_EQ(rect.left, 3);
    EXPECT_EQ(rect.top, 5);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

struct ReferenceCase {
    const char16_t* face;
    long height;
    long weight;
    const char16_t* text;
    long width;  // 0 where only the line height is given
    long lineHeight;
};

class ReferenceFigures : public testing::TestWithParam<ReferenceCase> {};

// These widths decide which texts of the pages scroll; they are what Arial
// measures under GDI. The dialog family's stand-in keeps Arial's widths with
// that family's taller line: ascent one em, descent 0.21 em, each rounded.
TEST_P(ReferenceFigures, MatchGdi)
{
    const ReferenceCase& c = GetParam();
    const Extent extent = Measure(Logfont(c.height, c.weight, c.face), c.text);
    if (c.width != 0) {
        EXPECT_EQ(extent.width, c.width) << "height " << c.height;
    }
    EXPECT_EQ(extent.height, c.lineHeight) << "height " << c.height;
}

// These line heights are used again below: 12 pixels for an 11-pixel em, 23 for 21 and 36 for 32.
INSTANTIATE_TEST_SUITE_P(Arial, ReferenceFigures,
                         testing::Values(ReferenceCase{u"Arial", -9, 0, u"TWR:", 25, 10},
                                         ReferenceCase{u"Arial", -9, 0, u"108.90    110.30", 68, 10},
                                         ReferenceCase{u"Arial", -11, 0, u"12.Kutaisi", 47, 12},
                                         ReferenceCase{u"Arial", -16, 0, u"Elev: 1234 ft", 88, 17},
                                         ReferenceCase{u"Arial", -16, 700, u"12.Kutaisi", 75, 17},
                                         ReferenceCase{u"Arial", -21, 0, u"12.Kutaisi", 95, 23},
                                         ReferenceCase{u"Arial", -32, 0, u"12.Kutaisi", 0, 36}));

// The line heights follow from the rule above: 9 + 1.89 rounds to 11, 11 + 2.31 to 13 and 16 +
// 3.36 to 19. Letter case in the face name makes no difference, and an empty name leads to the
// same family.
INSTANTIATE_TEST_SUITE_P(DialogFamily, ReferenceFigures,
                         testing::Values(ReferenceCase{u"Microsoft Sans Serif", -9, 0, u"TWR:", 25, 11},
                                         ReferenceCase{u"Microsoft Sans Serif", -9, 0, u"108.90    110.30", 68, 11},
                                         ReferenceCase{u"Microsoft Sans Serif", -11, 0, u"12.Kutaisi", 47, 13},
                                         ReferenceCase{u"microsoft sans serif", -16, 700, u"12.Kutaisi", 75, 19},
                                         ReferenceCase{u"MS Shell Dlg", -11, 0, u"12.Kutaisi", 47, 13},
                                         ReferenceCase{u"", -11, 0, u"12.Kutaisi", 47, 13},
                                         // A cell of 13 is 1.21 em of 10.74 pixels: the 11-pixel font.
                                         ReferenceCase{u"Microsoft Sans Serif", 13, 0, u"12.Kutaisi", 47, 13},
                                         ReferenceCase{u"Microsoft Sans Serif", 0, 0, u"12.Kutaisi", 47, 13}));

TEST(TextMetrics, LigaturesAndKerningAreOff)
{
    // "fi" would be one glyph with ligatures and "AV" narrower with kerning.
    const LOGFONTW font = Logfont(-32, 0);
    EXPECT_EQ(Measure(font, u"fi").width, Measure(font, u"f").width + Measure(font, u"i").width);
    EXPECT_EQ(Measure(font, u"AV").width, Measure(font, u"A").width + Measure(font, u"V").width);
}

TEST(TextMetrics, WeightsFromSemiboldUpAreBold)
{
    EXPECT_EQ(Measure(Logfont(-16, 599), u"12.Kutaisi").width, Measure(Logfont(-16, 0), u"12.Kutaisi").width);
    EXPECT_EQ(Measure(Logfont(-16, 600), u"12.Kutaisi").width, 75);
}

TEST(TextMetrics, APositiveHeightIsTheCellHeight)
{
    // Liberation Sans's cell is 2288 units on its 2048-unit em.
    EXPECT_EQ(Measure(Logfont(12, 0), u"x").height, 12);
    EXPECT_EQ(Measure(Logfont(36, 0), u"12.Kutaisi").width, Measure(Logfont(-32, 0), u"12.Kutaisi").width);
    EXPECT_EQ(Measure(Logfont(36, 0), u"12.Kutaisi").height, 36);
}

TEST(TextMetrics, ZeroHeightIsTheDefaultGuiFontSize)
{
    EXPECT_EQ(Measure(Logfont(0, 0), u"12.Kutaisi").width, Measure(Logfont(-11, 0), u"12.Kutaisi").width);
}

TEST(TextMetrics, ExtremeHeightsAreBounded)
{
    auto lock = FontLibrary::Instance().Acquire();
    std::string error;
    EXPECT_EQ(FontLibrary::Instance().GetSizedFont(lock, Logfont(-2147483647 - 1, 0), error)->PixelsPerEm(),
              FontLibrary::kMaxPixelsPerEm);
    EXPECT_EQ(FontLibrary::Instance().GetSizedFont(lock, Logfont(2147483647, 0), error)->PixelsPerEm(),
              FontLibrary::kMaxPixelsPerEm);
}

// A request is found again from its LOGFONTW alone: the same face in another
// case, any weight on the same side of semi-bold, and a face name filling the
// whole field get the sized font the first request got; what differs in
// face, weight class, slant or height gets its own.
TEST(TextMetrics, RequestsFindTheirSizedFontAgain)
{
    auto lock = FontLibrary::Instance().Acquire();
    std::string error;
    FontLibrary& library = FontLibrary::Instance();
    const auto sized = [&](const LOGFONTW& font) {
        SizedFont* result = library.GetSizedFont(lock, font, error);
        EXPECT_NE(result, nullptr) << error;
        return result;
    };
    SizedFont* arial = sized(Logfont(-13, 0));
    EXPECT_EQ(sized(Logfont(-13, FW_NORMAL, u"ARIAL")), arial);
    EXPECT_EQ(sized(Logfont(-13, 599, u"aRiAl")), arial);
    EXPECT_NE(sized(Logfont(-13, FW_SEMIBOLD)), arial);
    EXPECT_EQ(sized(Logfont(-13, FW_BOLD)), sized(Logfont(-13, FW_SEMIBOLD, u"Arial")));
    EXPECT_NE(sized(Logfont(-14, 0)), arial);
    LOGFONTW italic = Logfont(-13, 0);
    italic.lfItalic = 1;
    EXPECT_NE(sized(italic), arial);

    LOGFONTW full = Logfont(-13, 0);
    std::fill(std::begin(full.lfFaceName), std::end(full.lfFaceName), u'x');
    LOGFONTW fullAgain = full;
    fullAgain.lfFaceName[LF_FACESIZE - 1] = u'X';
    EXPECT_EQ(sized(full), sized(fullAgain));
}

// The expected width is given as a line of text and measured with the same font, so the table
// needs no pixel widths of its own.
struct CalcRectCase {
    const char16_t* text;
    UINT format;
    LONG boxWidth;
    const char16_t* widestLine;  // measured on its own, single line
    int lines;
};

class CalcRect : public testing::TestWithParam<CalcRectCase> {};

TEST_P(CalcRect, ReportsTheWidestLineAndTheLines)
{
    const CalcRectCase& c = GetParam();
    const LOGFONTW font = Logfont(-11, 0);
    const Extent extent = Measure(font, c.text, DT_NOPREFIX | c.format, c.boxWidth);
    EXPECT_EQ(extent.width, Measure(font, c.widestLine).width);
    EXPECT_EQ(extent.height, 12 * c.lines);
}

INSTANTIATE_TEST_SUITE_P(Lines, CalcRect,
                         testing::Values(CalcRectCase{u"Kutaisi\nAb", 0, 1000, u"Kutaisi", 2},
                                         CalcRectCase{u"Ab\r\nKutaisi", 0, 1000, u"Kutaisi", 2},
                                         CalcRectCase{u"Kutaisi Kutaisi", DT_WORDBREAK, 60, u"Kutaisi ", 2},
                                         CalcRectCase{u"Kutaisi Kutaisi", 0, 60, u"Kutaisi Kutaisi", 1},
                                         CalcRectCase{u"Kutaisi Kutaisi", DT_WORDBREAK | DT_SINGLELINE, 60,
                                                      u"Kutaisi Kutaisi", 1},
                                         CalcRectCase{u"Senaki-Kolkhi", DT_WORDBREAK, 20, u"Senaki-Kolkhi", 1}));

struct WordBreakCase {
    long height;
    LONG boxWidth;
    long bottom;
};

class WordBreakAfterAWideWord : public testing::TestWithParam<WordBreakCase> {};

// "108.90" is wider than 55 pixels at 21 and 32 pixels: the first of the four
// spaces after it is spent on the break, the other three make a line of their
// own, and "110.30" the third. Where the first frequency fits, its spaces end
// its line as usual.
TEST_P(WordBreakAfterAWideWord, PutsTheSpacesOnALineOfTheirOwn)
{
    const WordBreakCase& c = GetParam();
    const Extent extent = Measure(Logfont(c.height, 0), u"108.90    110.30", DT_NOPREFIX | DT_WORDBREAK, c.boxWidth);
    EXPECT_EQ(extent.height, c.bottom) << "height " << c.height << " in " << c.boxWidth;
}

// Dividing each total by the line height gives the number of lines: 108 / 36 and 69 / 23 are
// three, 72 / 36 and 24 / 12 are two, and at 300 pixels the text fits on one.
INSTANTIATE_TEST_SUITE_P(Frequencies, WordBreakAfterAWideWord,
                         testing::Values(WordBreakCase{-32, 55, 108}, WordBreakCase{-21, 55, 69},
                                         WordBreakCase{-32, 200, 72}, WordBreakCase{-11, 55, 24},
                                         WordBreakCase{-32, 300, 36}));

TEST(CalcRectMargins, AreAddedToTheExtent)
{
    auto lock = FontLibrary::Instance().Acquire();
    std::string error;
    SizedFont* font = FontLibrary::Instance().GetSizedFont(lock, Logfont(-11, 0), error);
    ASSERT_NE(font, nullptr) << error;
    DRAWTEXTPARAMS params{sizeof(DRAWTEXTPARAMS), 0, 4, 6, 0};
    RECT rect{10, 0, 200, 50};
    const int height = TextDrawing::Run(lock, *font, u"12.Kutaisi", rect, DT_NOPREFIX | DT_CALCRECT, &params, nullptr);
    EXPECT_EQ(height, 12);
    EXPECT_EQ(rect.right, 10 + 4 + 47 + 6);
    EXPECT_EQ(params.uiLengthDrawn, 10u);
}

}  // namespace
