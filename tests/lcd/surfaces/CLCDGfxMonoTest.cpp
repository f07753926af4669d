/*
 * Checks how the monochrome surface stores its pixels, one byte each, and how it clears them and
 * maps colours to black or white. The fixture hands every test a surface that is entirely white
 * with its bracket closed. A test then clears or paints it and reads the bytes through Frame.
 */
#include "lcd/surfaces/CLCDGfxMono.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int PixelCount = 160 * 43;

const DeviceBitmapMono& Frame(CLCDGfxMono& surface)
{
    return *reinterpret_cast<const DeviceBitmapMono*>(surface.GetDeviceBitmap());
}

int NonZero(const DeviceBitmapMono& record)
{
    return static_cast<int>(
        std::count_if(std::begin(record.pixels), std::end(record.pixels), [](uint8_t v) { return v != 0; }));
}

void PaintWhite(CLCDGfxMono& surface, RECT area)
{
    FillRect(surface.GetHDC(), &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

class MonoSurface : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(surface.Initialize(), S_OK);
        surface.BeginDraw();
        PaintWhite(surface, RECT{0, 0, 160, 43});
        surface.EndDraw();
        // Starting from all white keeps the clearing tests from passing on memory that was zero
        // anyway.
        ASSERT_EQ(NonZero(Frame(surface)), PixelCount);
    }
    CLCDGfxMono surface;
};

TEST_F(MonoSurface, ClearScreenGivesAllZeroBytesInsideABracket)
{
    surface.BeginDraw();
    surface.ClearScreen();
    surface.EndDraw();
    const DeviceBitmapMono& record = Frame(surface);
    EXPECT_EQ(record.header.format, BitmapFormatMono);
    EXPECT_EQ(NonZero(record), 0);
}

TEST_F(MonoSurface, ClearScreenGivesAllZeroBytesWithoutABracketToo)
{
    // With no bracket open the drawing bitmap is not selected into the DC, so painting through the
    // DC would miss it; the clear has to reach the pixel memory itself.
    surface.ClearScreen();
    const DeviceBitmapMono& record = Frame(surface);
    EXPECT_EQ(record.header.format, BitmapFormatMono);
    EXPECT_EQ(NonZero(record), 0);
}

TEST_F(MonoSurface, AWhiteDotIsTheOnlyPixelAbove128)
{
    surface.BeginDraw();
    surface.ClearScreen();
    PaintWhite(surface, RECT{0, 0, 1, 1});
    surface.EndDraw();
    const DeviceBitmapMono& record = Frame(surface);
    EXPECT_GT(record.pixels[0], 128);
    EXPECT_EQ(NonZero(record), 1);
}

TEST_F(MonoSurface, PixelsAreStoredRowByRowWithoutPadding)
{
    surface.BeginDraw();
    surface.ClearScreen();
    PaintWhite(surface, RECT{159, 0, 160, 1});
    // The first pixel of the last row, at 42 × 160 = 6720. With the end of the first row above, it
    // would expose any padding between rows.
    PaintWhite(surface, RECT{0, 42, 1, 43});
    surface.EndDraw();
    const DeviceBitmapMono& record = Frame(surface);
    EXPECT_GT(record.pixels[159], 128);
    EXPECT_GT(record.pixels[42 * 160], 128);
    EXPECT_EQ(NonZero(record), 2);
}

TEST_F(MonoSurface, ColoursLandOnBlackOrWhiteByTheirNearestLevel)
{
    struct Case {
        COLORREF color;
        bool white;
    };
    // 0x7F is nearer to 0 and 0x80 nearer to 255. Pure red goes to black, because it differs from
    // black in one channel and from white in two.
    for (const Case c : {Case{0x00000000, false}, Case{0x007F7F7F, false}, Case{0x00808080, true},
                         Case{0x00FFFFFF, true}, Case{0x000000FF, false}}) {
        surface.BeginDraw();
        surface.ClearScreen();
        const HBRUSH brush = CreateSolidBrush(c.color);
        const RECT dot{5, 5, 6, 6};
        FillRect(surface.GetHDC(), &dot, brush);
        DeleteObject(brush);
        surface.EndDraw();
        EXPECT_EQ(Frame(surface).pixels[5 * 160 + 5] > 128, c.white) << std::hex << c.color;
    }
}

}  // namespace
