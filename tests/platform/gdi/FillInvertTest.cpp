/*
 * Checks how FillRect and InvertRect change pixels: which palette index or bytes a brush colour
 * becomes, and how the viewport origin, the clip region and the bitmap's edges limit the area.
 * Fill and Clip wrap the GDI calls for drawing a white rectangle and setting a clip. Most tests
 * set up a TestDib's device context, draw once and compare the bitmap with a picture in which #
 * marks pixels of the given value.
 */
#include <gtest/gtest.h>

#include "platform/win32.h"
#include "tests/platform/gdi/TestDib.h"

#include <string>
#include <vector>

namespace {

using Picture = std::vector<std::string>;

// A stock object belongs to the system, so callers do not delete this brush, unlike those from
// CreateSolidBrush.
HBRUSH White()
{
    return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
}

// Takes the rectangle by value so that tests can pass a temporary, while FillRect needs an
// address.
void Fill(HDC dc, RECT r)
{
    FillRect(dc, &r, White());
}

void Clip(HDC dc, int left, int top, int right, int bottom)
{
    HRGN region = CreateRectRgn(left, top, right, bottom);
    SelectClipRgn(dc, region);
    DeleteObject(region);  // the context keeps its own copy
}

struct ColorCase {
    COLORREF color;
    uint32_t index;
};

class TwoLevelPalette : public testing::TestWithParam<ColorCase> {};

TEST_P(TwoLevelPalette, StoresTheNearestIndexLowestOnATie)
{
    TestDib dib(1, 1, 8);
    HBRUSH brush = CreateSolidBrush(GetParam().color);
    RECT r{0, 0, 1, 1};
    FillRect(dib.dc, &r, brush);
    DeleteObject(brush);
    EXPECT_EQ(dib.Get(0, 0), GetParam().index);
}

// Grey 0x7F is 127 from black and 128 from white in each channel, so it becomes 0; 0x80 is the
// other way round. Red differs from black in one channel and from white in two, so it goes to
// black; yellow goes to white.
INSTANTIATE_TEST_SUITE_P(Cases, TwoLevelPalette,
                         testing::Values(ColorCase{RGB(0, 0, 0), 0}, ColorCase{RGB(255, 255, 255), 129},
                                         ColorCase{RGB(0x7F, 0x7F, 0x7F), 0}, ColorCase{RGB(0x80, 0x80, 0x80), 129},
                                         ColorCase{RGB(255, 0, 0), 0}, ColorCase{RGB(255, 255, 0), 129}));

TEST(FillRect, PicksTheNearestOfAColouredPalette)
{
    // RGBQUAD lists blue, green, red, so entries 1 and 3 are red 200. The squared distance from
    // the brush is 20² + 20² + 10² = 900 for them, against 32900 for black.
    std::vector<RGBQUAD> palette{{0, 0, 0, 0}, {0, 0, 200, 0}, {0, 200, 0, 0}, {0, 0, 200, 0}};
    TestDib dib(1, 1, 8, TestDib::Rows::TopDown, palette);
    HBRUSH brush = CreateSolidBrush(RGB(180, 20, 10));
    RECT r{0, 0, 1, 1};
    FillRect(dib.dc, &r, brush);
    DeleteObject(brush);
    EXPECT_EQ(dib.Get(0, 0), 1u);  // entries 1 and 3 are equal: the lower wins
}

TEST(FillRect, StoresBlueGreenRedAndAZeroFourthByteOn32Bits)
{
    TestDib dib(2, 1, 32);
    // Starting from all ones shows that the fourth byte is really written as zero, and that the
    // neighbouring pixel is left alone.
    dib.SetAll(0xFFFFFFFF);
    HBRUSH brush = CreateSolidBrush(RGB(0x11, 0x22, 0x33));
    RECT r{0, 0, 1, 1};
    FillRect(dib.dc, &r, brush);
    DeleteObject(brush);
    const uint8_t* bytes = dib.Row(0);
    EXPECT_EQ(bytes[0], 0x33);
    EXPECT_EQ(bytes[1], 0x22);
    EXPECT_EQ(bytes[2], 0x11);
    EXPECT_EQ(bytes[3], 0x00);
    EXPECT_EQ(dib.Get(1, 0), 0xFFFFFFFFu);
}

TEST(FillRect, ViewportOriginMovesWhatIsDrawn)
{
    TestDib dib(6, 4, 32);
    POINT previous{};
    SetViewportOrgEx(dib.dc, 2, 1, &previous);
    EXPECT_EQ(previous.x, 0);
    OffsetViewportOrgEx(dib.dc, 1, 1, &previous);
    EXPECT_EQ(previous.x, 2);
    EXPECT_EQ(previous.y, 1);
    // The offset adds to the origin, giving (3, 2), so this rectangle covers columns 3 and 4 of
    // row 2.
    Fill(dib.dc, RECT{0, 0, 2, 1});
    EXPECT_EQ(dib.Picture(0x00FFFFFF), (Picture{"......", "......", "...##.", "......"}));
}

TEST(FillRect, ClipIsInDeviceUnitsAndStaysWhenTheViewportMoves)
{
    TestDib dib(6, 4, 32);
    Clip(dib.dc, 1, 1, 4, 3);
    SetViewportOrgEx(dib.dc, 2, 0, nullptr);
    // The fill covers far more than the bitmap even after the shift, so the picture shows the clip
    // alone, still at columns 1 to 3.
    Fill(dib.dc, RECT{-10, -10, 10, 10});
    EXPECT_EQ(dib.Picture(0x00FFFFFF), (Picture{"......", ".###..", ".###..", "......"}));
}

TEST(FillRect, NullRegionRemovesTheClip)
{
    TestDib dib(3, 2, 32);
    Clip(dib.dc, 0, 0, 1, 1);
    EXPECT_EQ(SelectClipRgn(dib.dc, nullptr), SIMPLEREGION);
    Fill(dib.dc, RECT{0, 0, 3, 2});
    EXPECT_EQ(dib.Picture(0x00FFFFFF), (Picture{"###", "###"}));
}

TEST(FillRect, EmptyClipRegionDrawsNothing)
{
    TestDib dib(3, 2, 32);
    // Left equals right, so the region has no area. Unlike a null region, which lifts the clip, an
    // empty one shuts out all drawing.
    HRGN region = CreateRectRgn(1, 1, 1, 2);
    EXPECT_EQ(SelectClipRgn(dib.dc, region), NULLREGION);
    DeleteObject(region);
    Fill(dib.dc, RECT{0, 0, 3, 2});
    EXPECT_EQ(dib.Picture(0x00FFFFFF), (Picture{"...", "..."}));
}

TEST(FillRect, ClipBeyondTheBitmapIsCutToIt)
{
    TestDib dib(3, 2, 8);
    Clip(dib.dc, -5, -5, 50, 50);
    SetViewportOrgEx(dib.dc, 1, 1, nullptr);
    Fill(dib.dc, RECT{0, 0, 100, 100});
    EXPECT_EQ(dib.Picture(129), (Picture{"...", ".##"}));
}

TEST(FillRect, InvertedOrEmptyRectanglesDrawNothing)
{
    TestDib dib(3, 2, 32);
    // The edges are not swapped into order: if they were, column 1 would be filled.
    Fill(dib.dc, RECT{2, 0, 1, 2});
    Fill(dib.dc, RECT{0, 1, 3, 1});
    EXPECT_EQ(dib.Picture(0x00FFFFFF), (Picture{"...", "..."}));
}

TEST(InvertRect, TurnsEveryByteIntoItsComplement)
{
    TestDib dib32(2, 1, 32);
    dib32.Set(0, 0, 0x80FF0010);
    RECT r{0, 0, 1, 1};
    EXPECT_TRUE(InvertRect(dib32.dc, &r));
    EXPECT_EQ(dib32.Get(0, 0), 0x7F00FFEFu);  // all four bytes
    EXPECT_EQ(dib32.Get(1, 0), 0u);

    TestDib dib8(2, 1, 8);
    dib8.Set(0, 0, 129);
    RECT both{0, 0, 2, 1};
    // On 8 bits the stored index is complemented, not the palette colour: 255 - 129 = 126 and 255
    // - 0 = 255.
    EXPECT_TRUE(InvertRect(dib8.dc, &both));
    EXPECT_EQ(dib8.Get(0, 0), 126u);  // white becomes black
    EXPECT_EQ(dib8.Get(1, 0), 255u);  // black becomes white
}

TEST(InvertRect, FollowsViewportAndClip)
{
    TestDib dib(4, 2, 8);
    Clip(dib.dc, 0, 0, 3, 1);
    SetViewportOrgEx(dib.dc, 1, 0, nullptr);
    RECT r{0, 0, 5, 5};
    InvertRect(dib.dc, &r);
    // The rectangle starts at device column 1 and the clip ends before column 3, leaving columns 1
    // and 2 of the top row.
    EXPECT_EQ(dib.Picture(255), (Picture{".##.", "...."}));
}

}  // namespace
