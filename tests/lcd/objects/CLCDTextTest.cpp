/*
 * Checks how a text object turns its font, text, alignment, margins and logical rectangle into
 * state and pixels. A test configures a TestText, changes it through its setters, and then reads
 * the exposed fields or draws it with DrawThroughWalk onto a monochrome or colour frame and
 * examines the pixels. The tests centre on the extentsDirty flag: setters that affect the measured
 * size raise it, and a draw of a non-empty text measures and clears it. Tests therefore often
 * reset the flag by hand before the call under test. The last tests compare whole frames with
 * stored images.
 */
#include "lcd/objects/CLCDText.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/FontLibrary.h"
#include "tests/lcd/objects/TextFrames.h"
#include "tests/support/Golden.h"
#include "tests/support/ScreenImage.h"

namespace pistevo::test {
namespace {

// The state the operations change, opened up for the tests.
class TestText : public CLCDText {
public:
    using CLCDText::alignment;
    using CLCDText::drawLength;
    using CLCDText::drawParams;
    using CLCDText::extentsDirty;
    using CLCDText::format;
    using CLCDText::inverted;

    // Reads the font back through its handle, so the tests see what the font was really created
    // with rather than a copy the text might keep. The structure starts zeroed, so a failed
    // GetObjectW shows up as a height of 0 and an empty face name.
    LOGFONTW Logfont()
    {
        LOGFONTW logfont{};
        GetObjectW(GetFont(), sizeof(logfont), &logfont);
        return logfont;
    }
};

// Configured as the factories configure a text.
void Configure(TestText& text, const char16_t* face, int points, int width, int height, int weight = 0)
{
    text.Initialize();
    text.SetFontFaceName(face);
    text.SetText(u" ");
    if (weight != 0)
        text.SetFontWeight(weight);
    text.SetSize(width, height);
    text.SetFontPointSize(points);
}

TEST(CLCDText, StartsWithTheDefaultGuiFaceAtEightPoints)
{
    TestText text;
    EXPECT_EQ(text.Initialize(), S_OK);
    const LOGFONTW logfont = text.Logfont();
    EXPECT_EQ(logfont.lfHeight, -11);
    EXPECT_EQ(std::u16string(logfont.lfFaceName), u"MS Shell Dlg");
    EXPECT_NE(text.GetFont(), GetStockObject(DEFAULT_GUI_FONT)) << "the object makes its own font";
    EXPECT_EQ(text.format, DT_NOPREFIX);
    EXPECT_TRUE(text.extentsDirty);
    EXPECT_EQ(text.drawParams.cbSize, sizeof(DRAWTEXTPARAMS));
}

TEST(CLCDText, PointSizesAreCharacterHeightsAtNinetySixPixelsPerInch)
{
    // The expected height is points * 96 / 72, rounded to the nearest pixel and negated, since a
    // negative lfHeight asks for character height rather than cell height. For 8 points that is
    // 10.67, so -11; for 7 points it is 9.33, so -9.
    const std::pair<int, LONG> cases[] = {{8, -11}, {7, -9}, {12, -16}, {16, -21}, {24, -32}};
    for (const auto& [points, height] : cases) {
        TestText text;
        text.Initialize();
        text.SetFontPointSize(points);
        EXPECT_EQ(text.Logfont().lfHeight, height) << points << " points";
    }
}

TEST(CLCDText, FontSettersKeepTheRestOfTheLogfont)
{
    TestText text;
    text.Initialize();
    text.SetFontFaceName(u"Arial");
    text.SetFontWeight(700);
    text.SetFontPointSize(12);
    const LOGFONTW logfont = text.Logfont();
    EXPECT_EQ(std::u16string(logfont.lfFaceName), u"Arial");
    EXPECT_EQ(logfont.lfWeight, 700);
    EXPECT_EQ(logfont.lfHeight, -16);

    // A null face name must be ignored entirely. The same handle shows that no new font was made,
    // and the flag, lowered by hand first, shows that no new measuring was asked for.
    const HFONT before = text.GetFont();
    text.extentsDirty = FALSE;
    text.SetFontFaceName(nullptr);
    EXPECT_EQ(text.GetFont(), before);
    EXPECT_FALSE(text.extentsDirty);
}

TEST(CLCDText, AFaceNameTooLongForTheLogfontIsCut)
{
    TestText text;
    text.Initialize();
    // lfFaceName holds LF_FACESIZE (32) characters including the terminator, so 31 of the 40
    // survive. Building a string from the array also relies on that terminator being there.
    const std::u16string name(40, u'n');
    text.SetFontFaceName(name.c_str());
    const LOGFONTW logfont = text.Logfont();
    EXPECT_EQ(std::u16string(logfont.lfFaceName), name.substr(0, LF_FACESIZE - 1));
}

// The inner scope ends before the check so that the text's destructor has run. Stock objects are
// shared by the whole process, so neither the resize to 12 points nor the clean-up may touch this
// one.
TEST(CLCDText, TheStockFontSurvivesEveryObject)
{
    {
        TestText text;
        text.Initialize();
        text.SetFontPointSize(12);
    }
    LOGFONTW logfont{};
    // GetObjectW returns the number of bytes it copied and 0 for a handle that is no longer valid,
    // so the full size shows that the stock font still exists.
    EXPECT_EQ(GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(logfont), &logfont), int(sizeof(LOGFONTW)));
    EXPECT_EQ(logfont.lfHeight, -11);
}

TEST(CLCDText, TheSameTextChangesNothing)
{
    TestText text;
    text.Initialize();
    text.SetText(u"Kutaisi");
    // Margins are set after the text because a new text resets them to 0. That makes them a
    // witness: if repeating "Kutaisi" or passing null were treated as a change, the 3 and 4 would
    // be lost.
    text.SetLeftMargin(3);
    text.SetRightMargin(4);
    text.extentsDirty = FALSE;
    text.SetText(u"Kutaisi");
    text.SetText(nullptr);
    EXPECT_EQ(text.GetLeftMargin(), 3);
    EXPECT_EQ(text.GetRightMargin(), 4);
    EXPECT_EQ(text.drawLength, 7);
    EXPECT_FALSE(text.extentsDirty);

    text.SetText(u"Senaki");
    EXPECT_EQ(std::u16string(text.GetText()), u"Senaki");
    EXPECT_EQ(text.GetLeftMargin(), 0);
    EXPECT_EQ(text.GetRightMargin(), 0);
    EXPECT_EQ(text.drawLength, 6);
    EXPECT_TRUE(text.extentsDirty);
}

TEST(CLCDText, AlignmentReplacesOnlyItsOwnBits)
{
    TestText text;
    text.Initialize();
    text.SetWordWrap(TRUE);
    // SetWordWrap has just raised the flag, so it is lowered here; otherwise the checks below
    // could not tell what the alignment and margin setters do.
    text.extentsDirty = FALSE;
    // Two alignments in a row show that the old bits are cleared. DT_CENTER is 1 and DT_RIGHT is
    // 2, so merely adding bits would leave 3 in the format.
    text.SetAlignment(DT_CENTER);
    text.SetAlignment(DT_RIGHT);
    EXPECT_EQ(text.format, DT_NOPREFIX | DT_WORDBREAK | DT_RIGHT);
    EXPECT_EQ(text.alignment, DT_RIGHT);
    EXPECT_FALSE(text.extentsDirty) << "alignment does not need new extents";
    text.SetLeftMargin(2);
    EXPECT_FALSE(text.extentsDirty);
}

TEST(CLCDText, WordWrapTogglesItsFlagAndAlwaysMarksTheExtents)
{
    TestText text;
    text.Initialize();
    text.extentsDirty = FALSE;
    // Wrapping is already off here, so the format stays as it was, yet the extents are still
    // marked stale.
    text.SetWordWrap(FALSE);
    EXPECT_TRUE(text.extentsDirty);
    EXPECT_EQ(text.format, DT_NOPREFIX);
    text.SetWordWrap(TRUE);
    EXPECT_EQ(text.format, DT_NOPREFIX | DT_WORDBREAK);
}

TEST(CLCDText, TheFirstDrawMeasuresBothExtents)
{
    MonoFrame frame;
    TestText text;
    Configure(text, u"Arial", 8, 40, 13);
    text.SetText(u"12.Kutaisi Senaki");
    DrawThroughWalk(frame.surface, text);
    EXPECT_FALSE(text.extentsDirty);
    // The line extent left by the draw is kept and compared with an explicit single-line
    // measurement, which has to give the same width although the box is only 40 wide.
    const SIZE line = text.GetLineExtent();
    text.MeasureText(TRUE);
    EXPECT_EQ(line.cx, text.GetLineExtent().cx) << "one line, however narrow the box";
    // "12.Kutaisi" alone is 47 wide, so a greater width shows that "Senaki" was counted on the
    // same line.
    EXPECT_GT(line.cx, 47 + 3);
    EXPECT_EQ(line.cy, 12);
    // "12.Kutaisi" is wider than the box: on a line of its own, the space
    // after it spent on the break and "Senaki" on the second.
    EXPECT_EQ(text.GetWrappedExtent().cx, 47);
    EXPECT_EQ(text.GetWrappedExtent().cy, 24);
}

TEST(CLCDText, MeasureTextAsOneLineAndTheNextDrawWithTheBreak)
{
    MonoFrame frame;
    TestText text;
    Configure(text, u"Arial", 8, 100, 13);
    text.SetText(u"12.Kutaisi\nAb");
    // Measured as one line, the newline causes no break: the height stays at one row of 12 and
    // "Ab" adds to the width. The draw then measures again with the break, giving two rows, 24
    // high, and the width of the longer one, 47.
    text.MeasureText(TRUE);
    const SIZE oneLine = text.GetLineExtent();
    EXPECT_EQ(oneLine.cy, 12);
    EXPECT_GT(oneLine.cx, 47);
    EXPECT_TRUE(text.extentsDirty) << "measuring on request leaves the lazy extents stale";
    DrawThroughWalk(frame.surface, text);
    EXPECT_EQ(text.GetLineExtent().cx, 47);
    EXPECT_EQ(text.GetLineExtent().cy, 24);
}

TEST(CLCDText, AnEmptyTextDrawsOnlyTheOpaqueBackgroundAndKeepsItsExtents)
{
    ColourFrame frame;
    TestText text;
    Configure(text, u"Arial", 8, 60, 14);
    text.SetText(u"Kutaisi");
    DrawThroughWalk(frame.surface, text);
    const SIZE measured = text.GetLineExtent();

    frame.Clear();
    // SetText raises the flag, and drawing an empty text skips the measuring that would lower it.
    // The extents of "Kutaisi" therefore remain readable, though stale, until a non-empty text is
    // drawn.
    text.SetText(u"");
    DrawThroughWalk(frame.surface, text);
    EXPECT_EQ(frame.Ink(), (RECT{0, 0, 0, 0}));
    EXPECT_TRUE(text.extentsDirty);
    EXPECT_EQ(text.GetLineExtent().cx, measured.cx);

    // An opaque background is painted even without characters, over the full 60 by 14 box. The
    // value 50 in each channel reads back as 0x323232.
    text.SetBackgroundMode(OPAQUE);
    text.SetBackgroundColor(RGB(50, 50, 50));
    DrawThroughWalk(frame.surface, text);
    EXPECT_EQ(frame.Ink(), (RECT{0, 0, 60, 14}));
    EXPECT_EQ(frame.At(30, 7), 0x323232u);
}

TEST(CLCDText, OutsideTheLogicalSizeAnOpaqueBoxIsBlack)
{
    // A COLORREF keeps red in its low byte while the frame's pixels read back with blue there, so
    // RGB(0, 0, 255) appears as 0x0000FF below. A blue frame lets black paint be told apart from
    // pixels that were never touched.
    ColourFrame frame(RGB(0, 0, 255));
    TestText text;
    Configure(text, u"Arial", 8, 60, 14);
    text.SetOrigin(10, 10);
    text.SetBackgroundMode(OPAQUE);
    text.SetBackgroundColor(RGB(50, 50, 50));
    text.SetLogicalSize(20, 14);
    text.SetText(u"Kutaisi");
    DrawThroughWalk(frame.surface, text);
    // x = 35 is 25 pixels into the box, past the logical width of 20. The next check takes the
    // last pixel inside the logical rectangle, 19 across and 13 down.
    EXPECT_EQ(frame.At(10 + 25, 12), 0x000000u) << "inside the box, outside the logical size";
    EXPECT_EQ(frame.At(10 + 19, 10 + 13), 0x323232u);
    EXPECT_EQ(frame.At(9, 12), 0x0000FFu) << "outside the box";
    EXPECT_EQ(frame.Ink(0x0000FF), (RECT{10, 10, 70, 24}));
}

// One logical rectangle to try on the fixed 60 by 14 box. Sizes may be zero, negative or larger
// than the box, and the origin is an offset from the box's corner.
struct OpaqueBoxCase {
    SIZE logicalSize;
    POINT logicalOrigin;
};

class OpaqueBox : public testing::TestWithParam<OpaqueBoxCase> {};

// Whatever the logical rectangle covers of the box, and wherever the logical
// origin moves it: inside the box, the logical rectangle holds the background
// colour under the glyphs and the rest is black; nothing outside the box is
// touched.
TEST_P(OpaqueBox, IsTheBackgroundColourWhereTheLogicalRectangleIsAndBlackElsewhere)
{
    const OpaqueBoxCase& c = GetParam();
    constexpr uint32_t kUntouched = 0x0000FF;
    constexpr uint32_t kBand = 0x323232;
    constexpr uint32_t kText = 0xFFFFFF;
    constexpr RECT kBox{10, 10, 70, 24};
    ColourFrame frame(RGB(0, 0, 255));
    TestText text;
    Configure(text, u"Arial", 8, kBox.right - kBox.left, kBox.bottom - kBox.top);
    text.SetOrigin(kBox.left, kBox.top);
    text.SetBackgroundMode(OPAQUE);
    text.SetBackgroundColor(RGB(50, 50, 50));
    text.SetText(u"Kutaisi");
    text.SetLogicalSize(c.logicalSize);
    text.SetLogicalOrigin(c.logicalOrigin);
    DrawThroughWalk(frame.surface, text);

    int glyphPixels = 0;
    for (int y = 0; y < CLCDGfxColor::Height; ++y) {
        for (int x = 0; x < CLCDGfxColor::Width; ++x) {
            const uint32_t pixel = frame.At(x, y);
            const bool inBox = x >= kBox.left && x < kBox.right && y >= kBox.top && y < kBox.bottom;
            // The box and the logical rectangle both start at the logical origin.
            const int lx = x - kBox.left - c.logicalOrigin.x;
            const int ly = y - kBox.top - c.logicalOrigin.y;
            // Two rectangles start at the moved origin: one of the box's size, painted black, and
            // the logical one, painted in the background colour. With size 45 by 14 and origin
            // (-30, 0), the first covers x from -20 to 39 and the second x from -20 to 24. Within
            // the box that leaves 10 to 24 as band, 25 to 39 black, and 40 to 69 untouched.
            const bool inFill = lx >= 0 && ly >= 0 && lx < kBox.right - kBox.left && ly < kBox.bottom - kBox.top;
            const bool inLogical = lx >= 0 && ly >= 0 && lx < c.logicalSize.cx && ly < c.logicalSize.cy;
            uint32_t expected = 0x000000;
            if (!inBox || !(inFill || inLogical))
                expected = kUntouched;
            else if (inLogical)
                expected = pixel == kText ? kText : kBand;
            // ASSERT rather than EXPECT stops at the first wrong pixel instead of reporting one
            // failure for each. Inside the band either the text colour or the band colour passes,
            // so a blended shade fails.
            ASSERT_EQ(pixel, expected) << x << "," << y;
            glyphPixels += inBox && inLogical && pixel == kText;
        }
    }
    // The pixel checks alone would accept a band with no glyphs at all. Visible text is demanded
    // only where an unmoved logical rectangle has room for it, which here means the 60 by 14 and
    // 200 by 30 cases.
    if (c.logicalSize.cx >= 40 && c.logicalSize.cy >= 12 && c.logicalOrigin.x == 0 && c.logicalOrigin.y == 0) {
        EXPECT_GT(glyphPixels, 20) << "the text shows on the band";
    }
}

// The zero and negative sizes give an empty logical rectangle, so the whole box must be black. The
// 200 by 30 case exceeds the box and must be clipped to it, and the last two move the origin left
// and then right and down.
INSTANTIATE_TEST_SUITE_P(LogicalRectangles, OpaqueBox,
                         testing::Values(OpaqueBoxCase{{60, 14}, {0, 0}}, OpaqueBoxCase{{20, 14}, {0, 0}},
                                         OpaqueBoxCase{{20, 8}, {0, 0}}, OpaqueBoxCase{{60, 5}, {0, 0}},
                                         OpaqueBoxCase{{200, 30}, {0, 0}}, OpaqueBoxCase{{0, 14}, {0, 0}},
                                         OpaqueBoxCase{{-5, 14}, {0, 0}}, OpaqueBoxCase{{20, -3}, {0, 0}},
                                         OpaqueBoxCase{{45, 14}, {-30, 0}}, OpaqueBoxCase{{20, 9}, {25, 3}}));

TEST(CLCDText, AWideTextIsCutAtTheBoxUnlessItWraps)
{
    ColourFrame frame;
    TestText text;
    Configure(text, u"Arial", 8, 40, 30);
    text.SetOrigin(5, 5);
    text.SetText(u"Senaki Kolkhi");
    DrawThroughWalk(frame.surface, text);
    const RECT cut = frame.Ink();
    // The right edge is exclusive: 5 + 40 = 45, so the cut glyphs reach the box's last column.
    // Once wrapped, the ink ends short of that edge and runs below the first 12-pixel row instead.
    EXPECT_EQ(cut.right, 45);
    EXPECT_LE(cut.bottom, 5 + 12);

    frame.Clear();
    text.SetWordWrap(TRUE);
    DrawThroughWalk(frame.surface, text);
    const RECT wrapped = frame.Ink();
    EXPECT_LT(wrapped.right, 45);
    EXPECT_GT(wrapped.bottom, 5 + 12);
}

TEST(CLCDText, InversionCoversTheLogicalRectangle)
{
    MonoFrame frame;
    TestText text;
    Configure(text, u"Arial", 8, 50, 13);
    text.SetOrigin(10, 2);
    text.SetText(u"TWR:");
    text.inverted = TRUE;
    DrawThroughWalk(frame.surface, text);
    const WhiteArea white = WhitePixels(frame.surface);
    // White reaches all edges of the box, 10 + 50 = 60 and 2 + 13 = 15, while a count below 650
    // shows that some pixels inside stayed dark.
    EXPECT_EQ(white.bounds, (RECT{10, 2, 60, 15}));
    EXPECT_LT(white.count, 50 * 13) << "the glyphs show dark on the inverted box";
}

TEST(CLCDText, FollowsTheAlignmentAndTheLogicalOrigin)
{
    MonoFrame frame;
    TestText text;
    Configure(text, u"Arial", 8, 100, 13);
    text.SetText(u"12.Kutaisi");
    DrawThroughWalk(frame.surface, text);
    const RECT left = WhitePixels(frame.surface).bounds;

    frame.surface.ClearScreen();
    text.SetAlignment(DT_RIGHT);
    text.SetLogicalOrigin(0, -1);
    DrawThroughWalk(frame.surface, text);
    const RECT right = WhitePixels(frame.surface).bounds;
    // Right alignment moves the 47-wide line by 100 - 47 = 53 pixels. The logical origin of -1
    // lifts it by one row, which can be seen only if the first drawing left the top row empty,
    // since ink above row 0 would be lost.
    EXPECT_EQ(right.left, left.left + 100 - 47);
    EXPECT_EQ(right.top, left.top - 1);
}

// How many times the platform looked a text up by its characters.
size_t LayoutLookups()
{
    auto& library = pistevo::text::FontLibrary::Instance();
    const auto lock = library.Acquire();
    return library.Layouts(lock).Lookups();
}

// What a new object configured alike draws, on its own frame.
std::vector<uint32_t> FreshDrawing(const char16_t* content, int points)
{
    ColourFrame frame;
    TestText text;
    Configure(text, u"Arial", points, 150, 24);
    text.SetText(content);
    DrawThroughWalk(frame.surface, text);
    return frame.Pixels();
}

// Frame after frame an unchanged text draws the line the platform laid out
// for it without looking its characters up again; a new text or font is laid
// out again and drawn as a new object draws it.
TEST(CLCDText, AnUnchangedTextKeepsItsLaidOutLine)
{
    ColourFrame frame;
    TestText text;
    Configure(text, u"Arial", 12, 150, 24);
    text.SetText(u"Kutaisi 134.000");
    DrawThroughWalk(frame.surface, text);
    const std::vector<uint32_t> first = frame.Pixels();
    // Read after the first draw, so the lookups needed to lay the line out are already included
    // and further draws must add none.
    const size_t laidOut = LayoutLookups();
    for (int i = 0; i < 3; ++i) {
        // Clearing before each draw means the final comparison sees the last draw alone, not ink
        // left from an earlier one.
        frame.Clear();
        DrawThroughWalk(frame.surface, text);
    }
    EXPECT_EQ(LayoutLookups(), laidOut);
    EXPECT_EQ(frame.Pixels(), first);

    text.SetText(u"Senaki 42X");
    frame.Clear();
    DrawThroughWalk(frame.surface, text);
    EXPECT_GT(LayoutLookups(), laidOut);
    EXPECT_EQ(frame.Pixels(), FreshDrawing(u"Senaki 42X", 12));

    // The count is taken again because FreshDrawing has drawn a text of its own since the last
    // reading, and its lookups must not pass for ones caused by the new font.
    const size_t beforeFont = LayoutLookups();
    text.SetFontPointSize(16);
    frame.Clear();
    DrawThroughWalk(frame.surface, text);
    EXPECT_GT(LayoutLookups(), beforeFont);
    EXPECT_EQ(frame.Pixels(), FreshDrawing(u"Senaki 42X", 16));
}

// The texts of both pages in their factory fonts, as the screens show them.
TEST(CLCDTextGolden, MonochromeTexts)
{
    MonoFrame frame;
    struct Row {
        const char16_t* face;
        int points;
        int weight;
        int x, y, width, height, dy;
        const char16_t* content;
    } rows[] = {{u"Microsoft Sans Serif", 8, 0, 0, 0, 128, 13, -1, u"12.Kutaisi"},
                {u"Microsoft Sans Serif", 7, 0, 128, 0, 32, 12, 0, u"UGKO"},
                {u"Arial", 7, 0, 80, 12, 25, 12, 0, u"TWR:"},
                {u"Microsoft Sans Serif", 7, 0, 105, 12, 55, 12, 0, u"134.000"},
                {u"Microsoft Sans Serif", 12, 700, 0, 23, 160, 20, -2, u"Elev: 1234 ft"}};
    // Order matters, as neighbouring opaque boxes share a row: the first covers y = 0 to 12 and
    // "TWR:" starts at y = 12, so the later box paints over the earlier one there. All rows gather
    // on one surface, which is compared once at the end.
    for (const Row& row : rows) {
        TestText text;
        Configure(text, row.face, row.points, row.width, row.height, row.weight);
        text.SetOrigin(row.x, row.y);
        text.SetLogicalOrigin(0, row.dy);
        text.SetBackgroundMode(OPAQUE);
        text.SetText(row.content);
        DrawThroughWalk(frame.surface, text);
    }
    EXPECT_TRUE(MatchesGolden(ImageOfSurface(frame.surface), "tests/lcd/objects/golden/text_mono.png"));
}

TEST(CLCDTextGolden, ColourTexts)
{
    ColourFrame frame(RGB(20, 40, 80));
    // Colours are COLORREF values with blue in the high byte, so 0x00FF3232 is a blue and
    // 0x00007FFF an orange. No background mode is set, so the frame's own colour shows around the
    // glyphs.
    struct Row {
        int points;
        int weight;
        COLORREF colour;
        int x, y, width, height, dy;
        const char16_t* content;
    } rows[] = {{16, 900, 0x00FFFFFF, 2, 2, 270, 24, -1, u"12.Kutaisi"},
                {12, 100, 0x007F7F7F, 272, 5, 48, 19, 0, u"UGKO"},
                {16, 0, 0x00FF3232, 2, 40, 130, 24, -1, u"N 42\u00B010'37\""},
                {12, 0, 0x00FF9696, 15, 90, 130, 19, 0, u"Elev: 1234 ft"},
                {8, 0, 0x00007FFF, 10, 115, 145, 14, 0, u"07-25  2500m"},
                {24, 0, 0x0000FF00, 10, 150, 300, 37, 0, u"TCN: 44X"}};
    for (const Row& row : rows) {
        TestText text;
        Configure(text, u"Arial", row.points, row.width, row.height, row.weight);
        text.SetOrigin(row.x, row.y);
        text.SetLogicalOrigin(0, row.dy);
        text.SetForegroundColor(row.colour);
        text.SetText(row.content);
        DrawThroughWalk(frame.surface, text);
    }
    EXPECT_TRUE(MatchesGolden(ImageOfSurface(frame.surface), "tests/lcd/objects/golden/text_colour.png"));
}

}  // namespace
}  // namespace pistevo::test
