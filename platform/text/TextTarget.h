#pragma once
// Where DrawTextExW draws: the pixels of the DIB selected into the device
// context, the clip in device units, and the colours as the DIB stores them.

#include "platform/win32/types.h"

#include <cstdint>

namespace pistevo::text {

struct TextTarget {
    uint8_t* bits = nullptr;
    int stride = 0;                // bytes from one row to the next
    int bitCount = 0;              // 8 (palettised) or 32
    RECT clip{};                   // device pixels that may be written, within the bitmap
    POINT viewport{};              // device position of logical (0,0)
    uint32_t textPixel = 0;        // the text colour as stored: a palette index or 0x00RRGGBB
    uint32_t backgroundPixel = 0;  // likewise, for the opaque fill
    bool opaque = false;
};

}  // namespace pistevo::text
