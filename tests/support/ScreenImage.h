#pragma once
// What a screen shows, as an RGB picture: a monochrome picture in black and
// white (palette indices 0 to 128 black, 129 to 255 white, as the device shows
// them), a 32-bit one as its blue, green and red bytes.

#include "abi/service_abi.h"
#include "platform/win32.h"
#include "tests/support/RgbImage.h"

class CLCDGfxBase;

namespace pistevo::test {

// Pixels of a DIB: rows top to bottom, `stride` bytes apart, 8 or 32 bits each.
RgbImage ImageOfPixels(const void* bits, int width, int height, int stride, int bitCount);

// A device record of either format, as the LCD service receives it.
RgbImage ImageOfDeviceBitmap(const DeviceBitmap& record, int width, int height);

// The surface's current frame, taken through GetDeviceBitmap as the output does.
RgbImage ImageOfSurface(CLCDGfxBase& surface);

}  // namespace pistevo::test
