// A DIB section drawn straight into a file mapping's memory: what is drawn is
// in the view at the offset asked for, the memory outlives the handle and the
// view for as long as the bitmap holds it, and what does not fit is refused.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/win32.h"

namespace {

// Takes a positive height and negates it, which makes the rows top-down: row 0 lies at the start
// of the bits, and the byte offsets in the tests count forward from there.
BITMAPINFO Header(int width, int height, int bitCount)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bitCount);
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// INVALID_HANDLE_VALUE asks for plain shared memory with no file behind it. The size goes into the
// low half, with the high half zero.
HANDLE Mapping(DWORD bytes)
{
    return CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, bytes, nullptr);
}

TEST(DibOverMappingTest, DrawingLandsInTheViewAtTheOffset)
{
    // 64 bytes of lead-in plus 8 × 2 pixels of 4 bytes make 128, so the bitmap ends exactly where
    // the mapping does.
    const HANDLE section = Mapping(64 + 8 * 2 * 4);
    ASSERT_NE(section, nullptr);
    auto* view = static_cast<uint8_t*>(MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(view) % 4096, 0u) << "page-aligned";
    // Marks the lead-in, so a write that starts too early shows up in the byte just before the
    // bitmap.
    std::memset(view, 0xAB, 64);

    const BITMAPINFO info = Header(8, 2, 32);
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, section, 64);
    ASSERT_NE(bitmap, nullptr);
    // The bitmap shares the address of the view that is already mapped, so drawing can be read
    // through view.
    EXPECT_EQ(bits, view + 64);
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, bitmap);
    const RECT pixel{1, 1, 2, 2};
    const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &pixel, red);
    uint32_t drawn;
    // Pixel (1, 1) is number 8 + 1 = 9, which puts it 36 bytes into the bitmap and 100 into the
    // view.
    std::memcpy(&drawn, view + 64 + (8 + 1) * 4, 4);
    EXPECT_EQ(drawn & 0x00FFFFFFu, 0x00FF0000u) << "blue, green, red in memory";
    EXPECT_EQ(view[63], 0xAB) << "nothing before the offset is touched";

    // The handle and the view go first; the bitmap still draws into the memory.
    EXPECT_TRUE(CloseHandle(section));
    EXPECT_TRUE(UnmapViewOfFile(view));
    EXPECT_FALSE(UnmapViewOfFile(view)) << "no second unmap";
    const RECT all{0, 0, 8, 2};
    // From here view must not be read. The fill itself is the check, as it would fault if the
    // memory had gone with the view.
    FillRect(dc, &all, red);
    // Deselecting first lets DeleteObject below drop the bitmap, and with it the last hold on the
    // memory, at once.
    SelectObject(dc, previous);
    DeleteObject(red);
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(DibOverMappingTest, WhatDoesNotFitOrIsNoMappingIsRefused)
{
    const HANDLE section = Mapping(100);
    ASSERT_NE(section, nullptr);
    const BITMAPINFO fits = Header(4, 4, 32);  // 64 bytes
    // Not null at the start, so a refused call has to clear it.
    void* bits = reinterpret_cast<void*>(0x1);
    // Each case breaks one rule against a mapping of 100 bytes: 40 + 64 = 104 is too long, 2 + 64
    // fits but is misaligned, and 8 × 4 × 4 = 128 is too large. The last passes the address of a
    // local variable.
    const struct {
        const char* what;
        HANDLE section;
        DWORD offset;
        BITMAPINFO info;
    } cases[] = {
        {"past the end", section, 40, fits},
        {"an offset not a multiple of four", section, 2, fits},
        {"too large", section, 0, Header(8, 4, 32)},
        {"a handle that is no mapping", reinterpret_cast<HANDLE>(&bits), 0, fits},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CreateDIBSection(nullptr, &c.info, DIB_RGB_COLORS, &bits, c.section, c.offset), nullptr) << c.what;
        EXPECT_EQ(bits, nullptr) << c.what;
    }
    // 36 + 64 = 100, the largest offset that still fits.
    const HBITMAP last = CreateDIBSection(nullptr, &fits, DIB_RGB_COLORS, &bits, section, 36);
    EXPECT_NE(last, nullptr) << "exactly to the end";
    DeleteObject(last);
    CloseHandle(section);

    EXPECT_EQ(CreateFileMappingW(nullptr, nullptr, PAGE_READWRITE, 0, 64, nullptr), nullptr) << "a file";
    EXPECT_EQ(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64, u"named"), nullptr);
    EXPECT_EQ(Mapping(0), nullptr) << "no size";
    EXPECT_EQ(MapViewOfFile(reinterpret_cast<HANDLE>(&bits), FILE_MAP_ALL_ACCESS, 0, 0, 0), nullptr);
}

}  // namespace
