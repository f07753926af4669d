/*
 * Converts screen pixels to an RgbImage. A surface yields its device record, the record's format
 * decides stride and pixel size, and ImageOfPixels then does the conversion for both formats.
 */
#include "tests/support/ScreenImage.h"

#include <cassert>

#include "lcd/surfaces/CLCDGfxBase.h"

namespace pistevo::test {

namespace {

constexpr uint32_t MonoPixel(uint8_t index)
{
    return index > 128 ? 0xFFFFFF : 0x000000;
}

uint32_t ColorPixel(const uint8_t* bgrx)
{
    return (uint32_t{bgrx[2]} << 16) | (uint32_t{bgrx[1]} << 8) | bgrx[0];
}

}  // namespace

RgbImage ImageOfPixels(const void* bits, int width, int height, int stride, int bitCount)
{
    assert(bitCount == 8 || bitCount == 32);
    RgbImage image(width, height);
    const auto* base = static_cast<const uint8_t*>(bits);
    for (int y = 0; y < height; ++y) {
        // Going by stride and not by width skips any padding at the end of a row.
        const uint8_t* row = base + static_cast<ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x)
            image.Set(x, y, bitCount == 8 ? MonoPixel(row[x]) : ColorPixel(row + 4 * x));
    }
    return image;
}

RgbImage ImageOfDeviceBitmap(const DeviceBitmap& record, int width, int height)
{
    assert(record.format == BitmapFormatMono || record.format == BitmapFormatColor);
    // The pixels start right behind the header, in rows without padding: one byte per pixel for
    // mono, four for colour. The caller's width and height must fit the record, as they are not
    // checked against it.
    const auto* pixels = reinterpret_cast<const uint8_t*>(&record) + sizeof(DeviceBitmap);
    const bool mono = record.format == BitmapFormatMono;
    return ImageOfPixels(pixels, width, height, mono ? width : width * 4, mono ? 8 : 32);
}

RgbImage ImageOfSurface(CLCDGfxBase& surface)
{
    const DeviceBitmap* record = surface.GetDeviceBitmap();
    assert(record != nullptr);
    return ImageOfDeviceBitmap(*record, surface.GetWidth(), surface.GetHeight());
}

}  // namespace pistevo::test
