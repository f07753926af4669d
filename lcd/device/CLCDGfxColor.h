#pragma once
// The colour LCD's surface: 320 x 240 at 32 bits per pixel, blue, green, red and
// an unused byte, top-down, exactly as the device record stores them.

#include "lcd/device/CLCDGfxBase.h"

#include <cstddef>

class CLCDGfxColor : public CLCDGfxBase {
public:
    static constexpr int Width = LCD_COLOR_WIDTH;
    static constexpr int Height = LCD_COLOR_HEIGHT;

    CLCDGfxColor();

    HRESULT Initialize() override;
    DeviceBitmap* GetDeviceBitmap() override;
    int GetBitsPerPixel() override;

private:
    // The record's pixels start on a cache line like the drawing bitmap's, so
    // the frame's copy between them runs at a distance of whole lines; the
    // format word takes the last four bytes of the line before.
    struct alignas(64) AlignedRecord {
        uint8_t lead[60];
        DeviceBitmapColor record;
    };
    static_assert(offsetof(AlignedRecord, record) + sizeof(DeviceBitmap) == 64);
    AlignedRecord aligned{};
    DeviceBitmapColor& record = aligned.record;
};
