#pragma once
// The monochrome LCD's surface: 160 x 43, drawn at 8 bits per pixel with a
// two-level palette (indices 0 to 128 black, 129 to 255 white), so that every
// drawn colour is already stored as the device's byte, in the record that is sent.

#include "lcd/surfaces/CLCDGfxBase.h"

class CLCDGfxMono : public CLCDGfxBase {
public:
    static constexpr int Width = LCD_MONO_WIDTH;
    static constexpr int Height = LCD_MONO_HEIGHT;

    CLCDGfxMono();

    HRESULT Initialize() override;
    // Zeroes the draw area's pixel bytes itself, so the picture is black even
    // when no drawing bracket is open, then fills black through the DC.
    int ClearScreen() override;
    DeviceBitmap* GetDeviceBitmap() override;
    int GetBitsPerPixel() override;

private:
    // The record handed out while there is no drawing bitmap (black, never
    // drawn into); the drawing bitmap brings a record of its own.
    DeviceBitmapMono record{};
};
