#pragma once
// A small DIB selected into a memory DC, in either of the formats the LCD
// surfaces draw in, with readers for what text drew into it.

#include "platform/win32.h"

#include <cstdint>
#include <cstring>
#include <vector>

class TextSurface {
public:
    // 8 bits: the monochrome surface's palette (0 to 128 black, the rest white).
    TextSurface(int width, int height, int bitCount) : width(width), height(height), bitCount(bitCount)
    {
        std::vector<uint8_t> block(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
        auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
        info->bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, WORD(bitCount), BI_RGB, 0, 0, 0, 256, 256};
        for (int i = 0; i < 256; ++i) {
            const BYTE level = i > 128 ? 255 : 0;
            info->bmiColors[i] = {level, level, level, 0};
        }
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, info, DIB_RGB_COLORS, &bits, nullptr, 0);
        previous = SelectObject(dc, bitmap);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
        SetBkColor(dc, RGB(0, 0, 0));
    }
    ~TextSurface()
    {
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    TextSurface(const TextSurface&) = delete;
    TextSurface& operator=(const TextSurface&) = delete;

    // The stored value: a palette index, or 0x00RRGGBB.
    uint32_t At(int x, int y) const
    {
        const auto* row = static_cast<const uint8_t*>(bits) + size_t(y) * size_t(Stride());
        if (bitCount == 8)
            return row[x];
        uint32_t value;
        std::memcpy(&value, row + 4 * x, 4);
        return value;
    }
    void Fill(uint32_t value)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                Set(x, y, value);
    }
    void Set(int x, int y, uint32_t value)
    {
        auto* row = static_cast<uint8_t*>(bits) + size_t(y) * size_t(Stride());
        if (bitCount == 8)
            row[x] = uint8_t(value);
        else
            std::memcpy(row + 4 * x, &value, 4);
    }
    // The smallest rectangle holding every pixel that differs from `background`;
    // empty (all zero) when there is none.
    RECT Ink(uint32_t background = 0) const
    {
        RECT r{width, height, 0, 0};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (At(x, y) != background)
                    r = {std::min<LONG>(r.left, x), std::min<LONG>(r.top, y), std::max<LONG>(r.right, x + 1),
                         std::max<LONG>(r.bottom, y + 1)};
        return r.right == 0 ? RECT{0, 0, 0, 0} : r;
    }
    std::vector<uint32_t> Pixels() const
    {
        std::vector<uint32_t> result;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                result.push_back(At(x, y));
        return result;
    }
    int Stride() const { return bitCount == 8 ? (width + 3) / 4 * 4 : width * 4; }

    const int width;
    const int height;
    const int bitCount;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    void* bits = nullptr;

private:
    HGDIOBJ previous = nullptr;
};
