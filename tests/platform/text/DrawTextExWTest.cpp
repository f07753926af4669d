#include "TextSurface.h"

#include "platform/text/SmoothedBlend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <set>
#include <string>

using pistevo::text::SmoothedBlend;

namespace {

constexpr uint32_t kBlack = 0;
// DT_NOPREFIX makes an ampersand an ordinary character instead of an underline mark for the next
// one.
constexpr UINT kFlags = DT_NOPREFIX;

}  // namespace

// Found by argument lookup, so in the namespace of RECT; GoogleTest prints with PrintTo.
static bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
static void PrintTo(const RECT& r, std::ostream* out)
{
    *out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

namespace {

RECT Shifted(const RECT& r, int dx, int dy = 0)
{
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

HFONT MakeFont(const std::u16string& face, long height, long weight = 0)
{
    LOGFONTW logfont{};
    logfont.lfHeight = height;
    logfont.lfWeight = weight;
    face.copy(logfont.lfFaceName, LF_FACESIZE - 1);
    return CreateFontIndirectW(&logfont);
}

HFONT Arial(long height, long weight = 0)
{
    return MakeFont(u"Arial", height, weight);
}

// Draws one text on a fresh black surface and answers what it left.
class DrawTextExWTest : public testing::Test {
protected:
    void SetUp() override { Use(-11); }
    void TearDown() override
    {
        SelectObject(surface.dc, previousFont);
        DeleteObject(font);
    }
    void Use(long height, long weight = 0)
    {
        if (font) {
            SelectObject(surface.dc, previousFont);
            DeleteObject(font);
        }
        font = Arial(height, weight);
        ASSERT_NE(font, nullptr);
        previousFont = SelectObject(surface.dc, font);
    }
    RECT Draw(const std::u16string& text, RECT rect, UINT format = kFlags, int left = 0, int right = 0)
    {
        surface.Fill(kBlack);
        DRAWTEXTPARAMS params{sizeof(DRAWTEXTPARAMS), 0, left, right, 0};
        EXPECT_GT(DrawTextExW(surface.dc, text.c_str(), int(text.size()), &rect, format, &params), 0);
        EXPECT_EQ(params.uiLengthDrawn, text.size());
        return surface.Ink(kBlack);
    }

    TextSurface surface{200, 60, 32};
    HFONT font = nullptr;
    HGDIOBJ previousFont = nullptr;
};

TEST_F(DrawTextExWTest, CalcRectMeasuresAndDrawsNothing)
{
    surface.Fill(kBlack);
    RECT rect{10, 20, 30, 25};
    // The length -1 means that the text runs to its terminator. The return value is the height,
    // one line of 12 pixels.
    EXPECT_EQ(DrawTextExW(surface.dc, u"12.Kutaisi", -1, &rect, kFlags | DT_CALCRECT, nullptr), 12);
    // The top left corner stays and the other two edges are replaced, even beyond the given box:
    // 10 + 47 = 57 and 20 + 12 = 32.
    EXPECT_EQ(rect, (RECT{10, 20, 57, 32}));
    EXPECT_EQ(surface.Ink(kBlack), (RECT{0, 0, 0, 0}));
}

TEST_F(DrawTextExWTest, DrawsWhatItMeasures)
{
    RECT measured{0, 0, 200, 60};
    DrawTextExW(surface.dc, u"12.Kutaisi", -1, &measured, kFlags | DT_CALCRECT, nullptr);
    const RECT ink = Draw(u"12.Kutaisi", {0, 0, 200, 60});
    // Ink may fall short of the measured box but must not leave it, since callers use the
    // measurement to reserve space.
    EXPECT_GE(ink.left, 0);
    EXPECT_LE(ink.right, measured.right);
    EXPECT_GE(ink.right, measured.right - 2);  // the last glyph's right bearing
    EXPECT_GE(ink.top, 0);
    EXPECT_LE(ink.bottom, measured.bottom);
}

struct AlignCase {
    UINT alignment;
    int leftMargin;
    int rightMargin;
    int shift;  // of the ink, from where a left-aligned text without margins lands
};

class Alignment : public DrawTextExWTest, public testing::WithParamInterface<AlignCase> {};

// "12.Kutaisi" is 47 pixels wide in a 100-pixel box.
TEST_P(Alignment, PlacesTheLineInsideTheMargins)
{
    const AlignCase& c = GetParam();
    const RECT reference = Draw(u"12.Kutaisi", {20, 10, 120, 30});
    EXPECT_EQ(Draw(u"12.Kutaisi", {20, 10, 120, 30}, kFlags | c.alignment, c.leftMargin, c.rightMargin),
              Shifted(reference, c.shift));
}

// The free space is 100 - 47 = 53, so right alignment shifts by 53 and centring by 26, rounded
// down. Margins narrow the box first: with 10 on the left, centring gives 10 + (100 - 10 - 47) / 2
// = 31. Right alignment ignores the left margin: 100 - 9 - 47 = 44 for margins 4 and 9.
INSTANTIATE_TEST_SUITE_P(Lines, Alignment,
                         testing::Values(AlignCase{DT_LEFT, 0, 0, 0}, AlignCase{DT_CENTER, 0, 0, 26},
                                         AlignCase{DT_RIGHT, 0, 0, 53}, AlignCase{DT_LEFT, 5, 0, 5},
                                         AlignCase{DT_RIGHT, 0, 7, 46}, AlignCase{DT_CENTER, 10, 0, 31},
                                         AlignCase{DT_RIGHT, 4, 9, 44}));

TEST_F(DrawTextExWTest, ClipsToTheRectangle)
{
    // The reference uses a larger box with the same top left corner, so the glyphs land on the
    // same pixels and the two drawings can be compared one to one.
    Draw(u"Senaki-Kolkhi", {20, 10, 200, 30});
    const std::vector<uint32_t> whole = surface.Pixels();
    const RECT box{20, 10, 50, 14};
    // Some ink has to remain in the small box, otherwise the comparison could pass on a text that
    // was dropped entirely.
    EXPECT_NE(Draw(u"Senaki-Kolkhi", box).right, 0);
    for (int y = 0; y < surface.height; ++y) {
        for (int x = 0; x < surface.width; ++x) {
            const bool inside = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
            ASSERT_EQ(surface.At(x, y), inside ? whole[size_t(y * surface.width + x)] : kBlack) << x << "," << y;
        }
    }
}

struct CutCase {
    int bitCount;
    long height;  // -11: two-level glyphs on 32 bits; -21: smoothed
    int shift;    // of the text against the box, so that glyphs are cut at either edge
    RECT box{30, 5, 97, 31};
    SIZE surface{160, 40};
    const char16_t* text = u"Prior permission; gliders W/M 42\u00B0";
};

class CutGlyphs : public testing::TestWithParam<CutCase> {};

// A scrolling band's pieces are drawn moved past the edges of their box:
// inside it every pixel is the one the whole text has there, however the
// box cuts a glyph, and nothing outside it is touched.
TEST_P(CutGlyphs, ShowInsideTheBoxWhatTheWholeTextShows)
{
    const CutCase& c = GetParam();
    TextSurface surface(c.surface.cx, c.surface.cy, c.bitCount);
    HFONT font = Arial(c.height);
    HGDIOBJ previous = SelectObject(surface.dc, font);
    const std::u16string text = c.text;
    const uint32_t background = c.bitCount == 8 ? 0 : 0x00203040;
    surface.Fill(background);
    RECT whole{c.shift, 2, c.shift + 1000, c.surface.cy - 2};
    DrawTextExW(surface.dc, text.c_str(), -1, &whole, kFlags, nullptr);
    const std::vector<uint32_t> reference = surface.Pixels();

    const RECT& box = c.box;
    HRGN region = CreateRectRgn(box.left, box.top, box.right, box.bottom);
    SelectClipRgn(surface.dc, region);
    DeleteObject(region);
    surface.Fill(background);
    RECT cut = whole;
    DrawTextExW(surface.dc, text.c_str(), -1, &cut, kFlags, nullptr);
    SelectClipRgn(surface.dc, nullptr);
    SelectObject(surface.dc, previous);
    DeleteObject(font);

    int inked = 0;
    for (int y = 0; y < surface.height; ++y) {
        for (int x = 0; x < surface.width; ++x) {
            const bool inside = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
            const uint32_t expected = inside ? reference[size_t(y) * surface.width + x] : background;
            ASSERT_EQ(surface.At(x, y), expected) << x << "," << y;
            inked += inside && expected != background;
        }
    }
    EXPECT_GT(inked, 20) << "the box should show some of the text";
}

INSTANTIATE_TEST_SUITE_P(Shifts, CutGlyphs,
                         testing::Values(CutCase{8, -9, 27}, CutCase{8, -9, -3}, CutCase{8, -9, -40},
                                         CutCase{32, -11, 26}, CutCase{32, -11, 1}, CutCase{32, -11, -61},
                                         CutCase{32, -21, 25}, CutCase{32, -21, 0}, CutCase{32, -21, -77},
                                         CutCase{32, -21, -150},
                                         // Two-level glyphs wider than 64 and 128 pixels, cut
                                         // at, beside and between those columns.
                                         CutCase{8, -150, 0, {1, 20, 63, 150}, {300, 160}, u"WM@W"},
                                         CutCase{8, -150, 0, {63, 20, 65, 150}, {300, 160}, u"WM@W"},
                                         CutCase{8, -150, -5, {64, 20, 129, 150}, {300, 160}, u"WM@W"},
                                         CutCase{8, -150, 3, {70, 20, 290, 150}, {300, 160}, u"WM@W"},
                                         CutCase{8, -150, -140, {0, 0, 300, 160}, {300, 160}, u"WM@W"}));

TEST_F(DrawTextExWTest, ClipsToTheClipRegionInDeviceUnits)
{
    HRGN region = CreateRectRgn(0, 0, 40, 60);
    SelectClipRgn(surface.dc, region);
    DeleteObject(region);
    // The clip region stays at device columns 0 to 40 while the text moves 30 to the right, so 10
    // columns of it can show. Were the region moved along with the origin, the ink would reach
    // beyond 40.
    SetViewportOrgEx(surface.dc, 30, 5, nullptr);
    const RECT ink = Draw(u"12.Kutaisi", {0, 0, 100, 20});
    SelectClipRgn(surface.dc, nullptr);
    SetViewportOrgEx(surface.dc, 0, 0, nullptr);
    // The clip and the origin are reset before this drawing, which serves as the unshifted
    // reference.
    const RECT unclipped = Draw(u"12.Kutaisi", {0, 0, 100, 20});
    EXPECT_EQ(ink.left, unclipped.left + 30);
    EXPECT_EQ(ink.top, unclipped.top + 5);
    EXPECT_EQ(ink.right, 40);
}

TEST_F(DrawTextExWTest, WordBreakPutsTheNextWordOnTheNextLine)
{
    const RECT first = Draw(u"Kutaisi", {0, 0, 60, 60});
    // One word is 32 pixels wide, so two words and a space exceed 60 and the second goes to the
    // next line, 12 pixels down. The lines look alike, so just the bottom of the ink moves.
    const RECT both = Draw(u"Kutaisi Kutaisi", {0, 0, 60, 60}, kFlags | DT_WORDBREAK);
    EXPECT_EQ(both, (RECT{first.left, first.top, first.right, first.bottom + 12}));
    EXPECT_EQ(Draw(u"Kutaisi\nKutaisi", {0, 0, 60, 60}), both);
    // DT_SINGLELINE wins over DT_WORDBREAK: the text stays on one line and is cut at the box
    // instead.
    const RECT single = Draw(u"Kutaisi Kutaisi", {0, 0, 60, 60}, kFlags | DT_WORDBREAK | DT_SINGLELINE);
    EXPECT_EQ(single.bottom, first.bottom);
}

TEST_F(DrawTextExWTest, OpaqueModeFillsTheCellsOfEachLine)
{
    SetBkMode(surface.dc, OPAQUE);
    SetBkColor(surface.dc, RGB(50, 50, 50));
    Draw(u"Ab\nKutaisi", {10, 5, 150, 40}, kFlags | DT_CENTER);
    SetBkMode(surface.dc, TRANSPARENT);
    const uint32_t grey = 0x00323232;
    // Line 1 "Ab" is 14 pixels wide, line 2 "Kutaisi" 32: each centred in 140.
    const struct {
        // The left edges are 10 + (140 - 14) / 2 = 73 and 10 + (140 - 32) / 2 = 64. Each line is
        // 12 rows high, so the cells meet at row 17.
        int left, top, right, bottom;
    } cells[] = {{10 + 63, 5, 10 + 63 + 14, 17}, {10 + 54, 17, 10 + 54 + 32, 29}};
    int greyInside = 0;
    for (int y = 0; y < surface.height; ++y) {
        for (int x = 0; x < surface.width; ++x) {
            const bool inCell = std::any_of(std::begin(cells), std::end(cells), [&](const auto& c) {
                return x >= c.left && x < c.right && y >= c.top && y < c.bottom;
            });
            if (!inCell)
                ASSERT_EQ(surface.At(x, y), kBlack) << "outside the cells at " << x << "," << y;
            else if (surface.At(x, y) == grey)
                ++greyInside;
        }
    }
    // The glyphs cover part of each cell, so not every pixel can be grey. At least half must be:
    // more than (168 + 384) / 2 = 276.
    EXPECT_GT(greyInside, (14 * 12 + 32 * 12) / 2);
}

// A clip beside a line but inside the text's rectangle (as a redraw of part
// of a screen gives) fills none of the line's cell, on either kind of DIB.
TEST(OpaqueText, LineBesideTheClipFillsNothing)
{
    for (int bitCount : {8, 32}) {
        TextSurface surface(200, 60, bitCount);
        HFONT font = Arial(-11);
        HGDIOBJ previous = SelectObject(surface.dc, font);
        surface.Fill(0);
        const HRGN clip = CreateRectRgn(60, 0, 100, 40);
        SelectClipRgn(surface.dc, clip);
        DeleteObject(clip);
        SetBkMode(surface.dc, OPAQUE);
        SetBkColor(surface.dc, RGB(255, 255, 255));
        RECT rect{10, 5, 150, 40};
        DrawTextExW(surface.dc, u"Ab", -1, &rect, kFlags, nullptr);
        SelectObject(surface.dc, previous);
        DeleteObject(font);
        const RECT ink = surface.Ink(0);
        EXPECT_TRUE(ink.right <= ink.left) << bitCount << " bits: filled " << ink.left << ".." << ink.right;
    }
}

TEST_F(DrawTextExWTest, TransparentModeLeavesTheBackground)
{
    surface.Fill(0x00102030);
    RECT rect{0, 0, 200, 60};
    DrawTextExW(surface.dc, u"12.Kutaisi", -1, &rect, kFlags, nullptr);
    const std::vector<uint32_t> pixels = surface.Pixels();
    const std::set<uint32_t> values(pixels.begin(), pixels.end());
    // Both values must occur: the untouched background between the strokes and pure white where a
    // glyph covers a pixel completely.
    EXPECT_TRUE(values.count(0x00102030));
    EXPECT_TRUE(values.count(0x00FFFFFF));
}

TEST_F(DrawTextExWTest, DrawsOnlyTheGivenUnits)
{
    RECT rect{0, 0, 200, 60};
    // Four units of the longer text must measure the same as "12.K" alone, so nothing after the
    // given count may affect the result.
    DrawTextExW(surface.dc, u"12.Kutaisi", 4, &rect, kFlags | DT_CALCRECT, nullptr);
    RECT prefix{0, 0, 200, 60};
    DrawTextExW(surface.dc, u"12.K", -1, &prefix, kFlags | DT_CALCRECT, nullptr);
    EXPECT_EQ(rect, prefix);
}

struct ModeCase {
    int bitCount;
    long height;
    long weight;
    bool smoothed;
};

class GlyphModes : public testing::TestWithParam<ModeCase> {};

// Palettised DIBs always get two-level glyphs; 32-bit DIBs follow the face's
// gasp table: Liberation Sans is two-level up to 17 pixels, smoothed from 18,
// and its bold face smoothed at 16 already.
TEST_P(GlyphModes, FollowTheSurfaceAndTheFace)
{
    const ModeCase& c = GetParam();
    TextSurface surface(200, 60, c.bitCount);
    HFONT font = Arial(c.height, c.weight);
    HGDIOBJ previous = SelectObject(surface.dc, font);
    // White is whichever index the palette maps it to, in the white half.
    const uint32_t white = c.bitCount == 8 ? 129 : 0x00FFFFFF;
    surface.Fill(0);
    RECT rect{0, 0, 200, 60};
    DrawTextExW(surface.dc, u"12.Kutaisi", -1, &rect, kFlags, nullptr);
    SelectObject(surface.dc, previous);
    DeleteObject(font);

    const std::vector<uint32_t> pixels = surface.Pixels();
    const std::set<uint32_t> values(pixels.begin(), pixels.end());
    EXPECT_TRUE(values.count(white)) << "no text drawn";
    if (c.smoothed)
        EXPECT_GT(values.size(), 2u);
    else
        EXPECT_EQ(values, (std::set<uint32_t>{0, white}));
}

INSTANTIATE_TEST_SUITE_P(Surfaces, GlyphModes,
                         testing::Values(ModeCase{8, -9, 0, false}, ModeCase{8, -21, 0, false},
                                         ModeCase{8, -32, 700, false}, ModeCase{32, -11, 0, false},
                                         ModeCase{32, -16, 0, false}, ModeCase{32, -16, 700, true},
                                         ModeCase{32, -21, 0, true}, ModeCase{32, -32, 0, true}));

// Rows are counted from the top of the surface, where the line begins; bottom is exclusive, so 3
// and 9 mean six rows of ink.
struct RowsCase {
    const char16_t* face;
    long height;
    int top;  // the first and past the last row of ink, from the top of the line
    int bottom;
};

class CapitalRows : public testing::TestWithParam<RowsCase> {};

// The dialog family's stand-in puts its two-level capitals and digits on
// whole rows below a one-em ascent, where the small texts of the monochrome
// page, lifted three pixels in their boxes, show them whole. Arial keeps its
// own ascent and hinting.
TEST_P(CapitalRows, SitWhereTheFaceMetricsPutThem)
{
    const RowsCase& c = GetParam();
    TextSurface surface(400, 30, 8);
    HFONT font = MakeFont(c.face, c.height);
    HGDIOBJ previous = SelectObject(surface.dc, font);
    surface.Fill(0);
    RECT rect{0, 0, 400, 30};
    DrawTextExW(surface.dc, u"ABCDEFGHIJKLMNOPRSTUVWXYZ0123456789", -1, &rect, kFlags, nullptr);
    SelectObject(surface.dc, previous);
    DeleteObject(font);
    const RECT ink = surface.Ink(0);
    EXPECT_EQ(ink.top, c.top);
    EXPECT_EQ(ink.bottom, c.bottom);
}

INSTANTIATE_TEST_SUITE_P(Faces, CapitalRows,
                         testing::Values(RowsCase{u"Microsoft Sans Serif", -9, 3, 9},
                                         RowsCase{u"MS Shell Dlg", -9, 3, 9},
                                         RowsCase{u"Microsoft Sans Serif", -11, 3, 11}, RowsCase{u"Arial", -9, 1, 8},
                                         RowsCase{u"Arial", -11, 2, 10}));

// White over black leaves each drawn pixel at its level's step of the ramp,
// so the level can be read back; any colour over any background must then
// be that level's blend of the two in every channel, with the text's alpha.
TEST(SmoothedText, BlendsEachChannelAtItsLevel)
{
    constexpr std::array<uint32_t, 15> kSteps = {104, 124, 140, 154, 167, 178, 189, 199,
                                                 208, 217, 225, 233, 240, 248, 255};  // levels 2 to 16
    constexpr uint32_t kOpaque = 0xFF000000;
    TextSurface surface(120, 30, 32);
    HFONT font = Arial(-21);
    HGDIOBJ previous = SelectObject(surface.dc, font);
    const auto draw = [&](uint32_t background, COLORREF colour) {
        surface.Fill(background);
        SetTextColor(surface.dc, colour);
        RECT rect{0, 0, 120, 30};
        DrawTextExW(surface.dc, u"Kutaisi 42\u00B0", -1, &rect, kFlags, nullptr);
        return surface.Pixels();
    };
    const std::vector<uint32_t> levels = draw(kOpaque, RGB(255, 255, 255));
    const std::vector<uint32_t> tinted = draw(kOpaque | 0x0A141E, RGB(200, 100, 50));
    SelectObject(surface.dc, previous);
    DeleteObject(font);

    std::set<int> seen;
    for (size_t i = 0; i < levels.size(); ++i) {
        if (levels[i] == kOpaque) {
            ASSERT_EQ(tinted[i], kOpaque | 0x0A141E) << "pixel " << i << " was not drawn";
            continue;
        }
        const uint32_t step = levels[i] & 0xFF;
        ASSERT_EQ(levels[i], step * 0x010101) << "pixel " << i << ": grey, with the text's alpha of 0";
        const auto found = std::find(kSteps.begin(), kSteps.end(), step);
        ASSERT_NE(found, kSteps.end()) << "pixel " << i << " at " << step << " is no step of the ramp";
        const int level = int(found - kSteps.begin()) + 2;
        seen.insert(level);
        const uint8_t over[] = {50, 100, 200};  // blue, green, red as stored
        const uint8_t below[] = {0x1E, 0x14, 0x0A};
        for (int channel = 0; channel < 3; ++channel)
            ASSERT_EQ((tinted[i] >> (8 * channel)) & 0xFF, SmoothedBlend::Channel(below[channel], over[channel], level))
                << "pixel " << i << " channel " << channel << " level " << level;
        ASSERT_EQ(tinted[i] >> 24, 0u) << "pixel " << i;
    }
    EXPECT_GT(seen.size(), 10u) << "the text should be smoothed at this size";
}

struct HintedRunCase {
    long height;
    const char16_t* text;
    int measured;           // the extent DT_CALCRECT reports
    std::vector<int> pens;  // where each glyph is drawn: its hinted predecessors' advances
};

class HintedRun : public testing::TestWithParam<HintedRunCase> {};

// Two-level glyphs advance the pen by their own hinted widths while the text
// keeps its measured extent: at 16 pixels "T" is 10 wide as measured and 9 as
// hinted, at 10 pixels "i" is 2 as measured and 3 as hinted. The whole run
// must show what its glyphs drawn one by one at those pens show.
TEST_P(HintedRun, AdvancesByEachGlyphsHintedWidth)
{
    const HintedRunCase& c = GetParam();
    TextSurface surface(60, 30, 8);
    HFONT font = Arial(c.height);
    HGDIOBJ previous = SelectObject(surface.dc, font);
    const std::u16string text = c.text;
    RECT measured{2, 0, 60, 30};
    DrawTextExW(surface.dc, text.c_str(), -1, &measured, kFlags | DT_CALCRECT, nullptr);
    EXPECT_EQ(measured.right - measured.left, c.measured);

    surface.Fill(kBlack);
    RECT rect{2, 0, 60, 30};
    DrawTextExW(surface.dc, text.c_str(), -1, &rect, kFlags, nullptr);
    const std::vector<uint32_t> whole = surface.Pixels();
    surface.Fill(kBlack);
    for (size_t i = 0; i < text.size(); ++i) {
        RECT glyph{2 + c.pens[i], 0, 60, 30};
        DrawTextExW(surface.dc, &text[i], 1, &glyph, kFlags, nullptr);
    }
    EXPECT_EQ(surface.Pixels(), whole);
    SelectObject(surface.dc, previous);
    DeleteObject(font);
}

INSTANTIATE_TEST_SUITE_P(Runs, HintedRun,
                         testing::Values(HintedRunCase{-16, u"TR", 22, {0, 9}},
                                         HintedRunCase{-10, u"iii", 6, {0, 3, 6}}));

TEST(DrawTextExWInput, BadArgumentsFailWithoutDrawing)
{
    TextSurface surface(20, 20, 32);
    RECT rect{0, 0, 20, 20};
    EXPECT_EQ(DrawTextExW(nullptr, u"a", 1, &rect, kFlags, nullptr), 0);
    EXPECT_EQ(DrawTextExW(surface.dc, u"a", 1, nullptr, kFlags, nullptr), 0);
    EXPECT_EQ(DrawTextExW(surface.dc, nullptr, 1, &rect, kFlags, nullptr), 0);
    // Only -1 stands for a terminated text; other negative lengths are errors.
    EXPECT_EQ(DrawTextExW(surface.dc, u"a", -2, &rect, kFlags, nullptr), 0);
    // The first field gives the structure's own size, and a wrong value makes the whole call fail.
    DRAWTEXTPARAMS wrongSize{12, 0, 0, 0, 0};
    EXPECT_EQ(DrawTextExW(surface.dc, u"a", 1, &rect, kFlags, &wrongSize), 0);
    EXPECT_EQ(surface.Ink(0), (RECT{0, 0, 0, 0}));
}

TEST(Fonts, TheDefaultGuiFontIsMsShellDlgAtElevenPixels)
{
    HGDIOBJ stock = GetStockObject(DEFAULT_GUI_FONT);
    ASSERT_NE(stock, nullptr);
    LOGFONTW logfont{};
    ASSERT_EQ(GetObjectW(stock, sizeof(logfont), &logfont), int(sizeof(LOGFONTW)));
    EXPECT_EQ(logfont.lfHeight, -11);
    EXPECT_EQ(std::u16string(logfont.lfFaceName), u"MS Shell Dlg");
    EXPECT_TRUE(DeleteObject(stock));  // no effect on a stock object
    // Reading the font again after DeleteObject shows that the handle still works, as other users
    // of the stock font rely on.
    EXPECT_EQ(GetObjectW(stock, sizeof(logfont), &logfont), int(sizeof(LOGFONTW)));
}

TEST(Fonts, GetObjectGivesBackTheLogfont)
{
    LOGFONTW made{};
    made.lfHeight = -16;
    made.lfWeight = 700;
    made.lfItalic = 1;
    std::u16string(u"Microsoft Sans Serif").copy(made.lfFaceName, LF_FACESIZE - 1);
    HFONT font = CreateFontIndirectW(&made);
    ASSERT_NE(font, nullptr);
    LOGFONTW read{};
    // Without a buffer the call answers the size needed. A buffer one byte too small gets 0 and no
    // partial record.
    EXPECT_EQ(GetObjectW(font, 0, nullptr), int(sizeof(LOGFONTW)));
    EXPECT_EQ(GetObjectW(font, sizeof(read) - 1, &read), 0);
    ASSERT_EQ(GetObjectW(font, sizeof(read), &read), int(sizeof(LOGFONTW)));
    // The whole record is compared, including the units after the face name, which are zero
    // because the record started zeroed.
    EXPECT_EQ(std::memcmp(&read, &made, sizeof(LOGFONTW)), 0);
    EXPECT_TRUE(DeleteObject(font));
}

TEST(Fonts, AFaceNameFillingTheWholeFieldIsReadUpToItsEnd)
{
    LOGFONTW logfont{};
    logfont.lfHeight = -11;
    // All LF_FACESIZE units are filled, so the reader has to stop at the end of the field and
    // cannot rely on finding a zero.
    std::fill(std::begin(logfont.lfFaceName), std::end(logfont.lfFaceName), u'x');  // no terminator
    HFONT font = CreateFontIndirectW(&logfont);
    EXPECT_NE(font, nullptr);
    DeleteObject(font);
    EXPECT_EQ(CreateFontIndirectW(nullptr), nullptr);
}

}  // namespace
