/*
 * The constructor builds a bitmap description in memory, creates a DC and a DIB section from it,
 * and selects the section, so that drawing on `dc` lands in the memory at `bits`. Row() turns a y
 * counted from the top into the stored row for either row order. Get and Set work through it, and
 * SetAll and Picture through them, so a test uses the same coordinates for both layouts. The
 * destructor takes the section out of the DC before deleting the two.
 */
#pragma once
// A memory DC with a small DIB section selected, for pixel checks through the
// public calls only. Pixels are read and written as stored values: indices on 8
// bits, 0xAARRGGBB on 32.

#include "platform/win32.h"

#include <cstdint>
#include <cstring>
#include <vector>

class TestDib {
public:
    enum class Rows { TopDown, BottomUp };

    // The surfaces' two-level palette: 0 to 128 black, 129 to 255 white.
    static std::vector<RGBQUAD> TwoLevelPalette()
    {
        // Value-initialised entries are already black, so the loop has only the white half to
        // fill.
        std::vector<RGBQUAD> palette(256);
        for (int i = 129; i < 256; ++i)
            palette[i] = RGBQUAD{255, 255, 255, 0};
        return palette;
    }

    TestDib(int width, int height, int bitCount, Rows rows = Rows::TopDown,
            const std::vector<RGBQUAD>& palette = TwoLevelPalette())
        : width(width), height(height), bitCount(bitCount), topDown(rows == Rows::TopDown)
    {
        // Room for the header and a full colour table whatever the depth; `palette` may hold at
        // most 256 entries, as it is copied whole.
        std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
        BITMAPINFOHEADER header{};
        header.biSize = sizeof header;
        header.biWidth = width;
        // A negative height asks for top-down rows, a positive one for bottom-up.
        header.biHeight = topDown ? -height : height;
        header.biPlanes = 1;
        header.biBitCount = static_cast<WORD>(bitCount);
        header.biCompression = BI_RGB;
        // A 32-bit BI_RGB bitmap has no colour table, so its count is 0 although the palette bytes
        // are copied behind the header anyway.
        header.biClrUsed = bitCount == 8 ? static_cast<DWORD>(palette.size()) : 0;
        std::memcpy(info.data(), &header, sizeof header);
        std::memcpy(info.data() + sizeof header, palette.data(), palette.size() * sizeof(RGBQUAD));
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
        // The DC's original bitmap is kept because it must go back before ours can be deleted.
        previous = SelectObject(dc, bitmap);
    }

    ~TestDib()
    {
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }

    // A copy would delete the same handles a second time.
    TestDib(const TestDib&) = delete;
    TestDib& operator=(const TestDib&) = delete;

    // DIB rows are padded to 4 bytes: 5 pixels of 8 bits give (40 + 31) / 32 = 2 words, so 8
    // bytes.
    int Stride() const { return ((width * bitCount + 31) / 32) * 4; }

    uint8_t* Row(int y) const
    {
        // Bottom-up with height 4, y = 0 is stored row 3, the last in memory.
        return static_cast<uint8_t*>(bits) + static_cast<ptrdiff_t>(topDown ? y : height - 1 - y) * Stride();
    }

    uint32_t Get(int x, int y) const
    {
        if (bitCount == 8)
            return Row(y)[x];
        uint32_t value;
        std::memcpy(&value, Row(y) + 4 * x, 4);
        return value;
    }

    void Set(int x, int y, uint32_t value)
    {
        // On 8 bits only the low byte of `value` is kept.
        if (bitCount == 8)
            Row(y)[x] = static_cast<uint8_t>(value);
        else
            std::memcpy(Row(y) + 4 * x, &value, 4);
    }

    void SetAll(uint32_t value)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                Set(x, y, value);
    }

    // The rows as text, one character per pixel: '#' where the value is `ink`, '.' elsewhere.
    std::vector<std::string> Picture(uint32_t ink) const
    {
        std::vector<std::string> rows;
        for (int y = 0; y < height; ++y) {
            std::string row;
            for (int x = 0; x < width; ++x)
                row += Get(x, y) == ink ? '#' : '.';
            rows.push_back(row);
        }
        return rows;
    }

    const int width;
    const int height;
    const int bitCount;
    const bool topDown;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    void* bits = nullptr;
};
