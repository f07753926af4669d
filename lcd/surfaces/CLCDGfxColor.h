#pragma once
// The colour LCD's surface: 320 x 240 at 32 bits per pixel, blue, green, red and
// an unused byte, top-down, exactly as the device record stores them.

#include "lcd/surfaces/CLCDGfxBase.h"

class CLCDGfxColor : public CLCDGfxBase {
public:
    static constexpr int Width = LCD_COLOR_WIDTH;
    static constexpr int Height = LCD_COLOR_HEIGHT;

    CLCDGfxColor();

    HRESULT Initialize() override;
    DeviceBitmap* GetDeviceBitmap() override;
    int GetBitsPerPixel() override;

private:
    // The record handed out while there is no drawing bitmap (black, never
    // drawn into); the drawing bitmap brings a record of its own.
    DeviceBitmapColor record{};
};
