/*
 * Checks the colour surface's device record byte by byte: the order of the bytes in a pixel, the
 * length of a row and the reach of ClearScreen. The tests paint through the surface's DC inside a
 * BeginDraw and EndDraw bracket, then read the result through Frame, which views the device bitmap
 * as a colour record.
 */
#include "lcd/surfaces/CLCDGfxColor.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const DeviceBitmapColor& Frame(CLCDGfxColor& surface)
{
    return *reinterpret_cast<const DeviceBitmapColor*>(surface.GetDeviceBitmap());
}

bool AllZero(const DeviceBitmapColor& record)
{
    return std::all_of(std::begin(record.pixels), std::end(record.pixels), [](uint8_t v) { return v == 0; });
}

void Paint(CLCDGfxColor& surface, RECT area, COLORREF color)
{
    const HBRUSH brush = CreateSolidBrush(color);
    FillRect(surface.GetHDC(), &area, brush);
    DeleteObject(brush);
}

TEST(CLCDGfxColor, PixelsAreBlueGreenRedAndAZeroByteInRowsOf1280Bytes)
{
    CLCDGfxColor surface;
    ASSERT_EQ(surface.Initialize(), S_OK);
    surface.BeginDraw();
    surface.ClearScreen();
    Paint(surface, RECT{319, 1, 320, 2}, RGB(0x12, 0x34, 0x56));
    surface.EndDraw();

    const DeviceBitmapColor& record = Frame(surface);
    EXPECT_EQ(record.header.format, BitmapFormatColor);
    // The last pixel of the second row, at offset 1280 + 1276 = 2556; a wrong row length or a
    // swapped axis would miss it.
    const uint8_t* pixel = record.pixels + 1 * 1280 + 319 * 4;
    EXPECT_EQ(pixel[0], 0x56);
    EXPECT_EQ(pixel[1], 0x34);
    EXPECT_EQ(pixel[2], 0x12);
    EXPECT_EQ(pixel[3], 0x00);
    // Of the 320 × 240 × 4 bytes, only the three colour bytes of that pixel differ from zero.
    EXPECT_EQ(std::count(std::begin(record.pixels), std::end(record.pixels), 0), 307200 - 3);
}

TEST(CLCDGfxColor, ClearScreenReachesThePixelsOnlyInsideABracket)
{
    CLCDGfxColor surface;
    ASSERT_EQ(surface.Initialize(), S_OK);
    surface.BeginDraw();
    Paint(surface, RECT{0, 0, 320, 240}, RGB(255, 255, 255));
    surface.EndDraw();

    surface.ClearScreen();  // paints the memory DC's own default bitmap
    EXPECT_FALSE(AllZero(Frame(surface)));

    surface.BeginDraw();
    surface.ClearScreen();
    surface.EndDraw();
    EXPECT_TRUE(AllZero(Frame(surface)));
}

}  // namespace
