#pragma once
// Reading and writing single pixels of the two drawn formats, the one exact
// premultiplied blend that every per-pixel alpha path uses, and the constant
// alpha mix.

#include "platform/gdi/DibSection.h"

#include <cstdint>
#include <cstring>

namespace gdi {

// A stored value as a pixel 0xAARRGGBB: 32-bit values as they are, 8-bit indices
// through the palette (their alpha byte is the palette entry's fourth byte).
inline uint32_t ValuePixel(const DibSection& dib, uint32_t value)
{
    if (dib.BitCount() == 32)
        return value;
    const RGBQUAD& entry = dib.Palette()[value & 0xFF];
    return static_cast<uint32_t>(entry.rgbBlue) | (static_cast<uint32_t>(entry.rgbGreen) << 8) |
           (static_cast<uint32_t>(entry.rgbRed) << 16) | (static_cast<uint32_t>(entry.rgbReserved) << 24);
}

// The stored value (index or 0xAARRGGBB) written as is.
inline void WriteValue(DibSection& dib, uint8_t* row, int x, uint32_t value)
{
    if (dib.BitCount() == 32)
        std::memcpy(row + 4 * x, &value, 4);
    else
        row[x] = static_cast<uint8_t>(value);
}

// The stored value: the index, or the four bytes as 0xAARRGGBB.
inline uint32_t ReadValue(const DibSection& dib, const uint8_t* row, int x)
{
    if (dib.BitCount() == 8)
        return row[x];
    uint32_t value;
    std::memcpy(&value, row + 4 * x, 4);
    return value;
}

inline uint32_t ReadPixel(const DibSection& dib, const uint8_t* row, int x)
{
    return ValuePixel(dib, ReadValue(dib, row, x));
}

inline COLORREF ToColorref(uint32_t argb)
{
    return RGB(static_cast<BYTE>(argb >> 16), static_cast<BYTE>(argb >> 8), static_cast<BYTE>(argb));
}

// The stored value of a pixel taken from another bitmap: 32-bit destinations keep
// all four bytes, 8-bit ones take the nearest palette index of the colour.
inline uint32_t ConvertPixel(const DibSection& dest, uint32_t argb)
{
    return dest.BitCount() == 32 ? argb : dest.MapColor(ToColorref(argb));
}

// c × alpha / 255, rounded.
inline uint32_t Scale(uint32_t c, uint32_t alpha)
{
    return (c * alpha + 127) / 255;
}

// Source over destination, both 0xAARRGGBB, the source premultiplied: per channel
// src + (dst × (255 − srcAlpha) + 127) / 255, saturating for sources whose colours
// exceed their alpha (which a premultiplied picture never has).
inline uint32_t BlendOver(uint32_t src, uint32_t dst, uint32_t srcAlpha)
{
    const uint32_t inverse = 255 - srcAlpha;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t c = ((src >> shift) & 0xFF) + Scale((dst >> shift) & 0xFF, inverse);
        out |= (c > 255 ? 255 : c) << shift;
    }
    return out;
}

inline uint32_t BlendOver(uint32_t src, uint32_t dst)
{
    return BlendOver(src, dst, src >> 24);
}

// Source and destination, both 0xAARRGGBB, weighed by a constant alpha, every
// channel rounded once: (src × alpha + dst × (255 − alpha) + 127) / 255.
inline uint32_t Mix(uint32_t src, uint32_t dst, uint32_t alpha)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= ((((src >> shift) & 0xFF) * alpha + ((dst >> shift) & 0xFF) * (255 - alpha) + 127) / 255) << shift;
    return out;
}

// Every channel of a pixel scaled by a constant alpha.
inline uint32_t ScalePixel(uint32_t argb, uint32_t alpha)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= Scale((argb >> shift) & 0xFF, alpha) << shift;
    return out;
}

// Colours multiplied by their own alpha, as the blends expect them.
inline uint32_t Premultiply(uint32_t argb)
{
    const uint32_t alpha = argb >> 24;
    return (ScalePixel(argb, alpha) & 0x00FFFFFF) | (alpha << 24);
}

}  // namespace gdi
