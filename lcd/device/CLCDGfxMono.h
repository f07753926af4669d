#pragma once
// The monochrome LCD's surface: 160 x 43, drawn at 8 bits per pixel with a
// two-level palette (indices 0 to 128 black, 129 to 255 white), so that every
// drawn colour is already stored as the device's byte and a frame is one copy.

#include "lcd/device/CLCDGfxBase.h"

#include <cstddef>

class CLCDGfxMono : public CLCDGfxBase {
public:
    static constexpr int Width = LCD_MONO_WIDTH;
    static constexpr int Height = LCD_MONO_HEIGHT;

    CLCDGfxMono();

    HRESULT Initialize() override;
    // Zeroes the pixel bytes itself, so the picture is black even when no
    // drawing bracket is open, then fills black through the DC.
    int ClearScreen() override;
    DeviceBitmap* GetDeviceBitmap() override;
    int GetBitsPerPixel() override;

private:
    // The record's pixels start on a cache line like the drawing bitmap's, so
    // the frame's copy between them runs at a distance of whole lines; the
    // format word takes the last four bytes of the line before.
    struct alignas(64) AlignedRecord {
        uint8_t lead[60];
        DeviceBitmapMono record;
    };
    static_assert(offsetof(AlignedRecord, record) + sizeof(DeviceBitmap) == 64);
    AlignedRecord aligned{};
    DeviceBitmapMono& record = aligned.record;
};
