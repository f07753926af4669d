/*
 * Checks which headers and arguments CreateDIBSection refuses, and what a bitmap looks like once
 * made: the record GetObjectW returns, its first contents and the order of its rows in memory.
 * Header builds a plain uncompressed description, With spoils one field of it, and the
 * parameterised test passes each bad description to the call. The other tests work mainly on a
 * TestDib, which holds the bitmap, its device context and its bits pointer.
 */
#include <gtest/gtest.h>

#include "platform/win32.h"
#include "tests/platform/gdi/TestDib.h"

#include <climits>

namespace {

// Fields not set here stay zero, so a case stands out only by the values it passes in.
BITMAPINFO Header(LONG width, LONG height, WORD bitCount)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bitCount;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biClrUsed = 1;  // one colour-table entry is all the record carries
    return info;
}

struct RefusedCase {
    const char* name;
    BITMAPINFO info;
};

class RefusedHeaders : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedHeaders, MakeNoBitmapAndClearTheBitsPointer)
{
    // Starts non-null, so the null check below proves that the call cleared the pointer and did
    // not just leave it alone.
    void* bits = reinterpret_cast<void*>(1);
    BITMAPINFO info = GetParam().info;
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
}

// Works on its own copy of the header. The change is a plain function pointer, so the lambdas
// passed in cannot capture anything.
BITMAPINFO With(BITMAPINFO info, void (*change)(BITMAPINFOHEADER&))
{
    change(info.bmiHeader);
    return info;
}

// INT_MIN has no positive counterpart in an int, so that height cannot simply be negated to count
// rows. Huge would need 100000 × 100000 × 4 = 40,000,000,000 bytes, more than 32 bits can count.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedHeaders,
    testing::Values(RefusedCase{"ZeroWidth", Header(0, 4, 32)}, RefusedCase{"NegativeWidth", Header(-4, 4, 32)},
                    RefusedCase{"ZeroHeight", Header(4, 0, 32)},
                    RefusedCase{"MostNegativeHeight", Header(4, INT_MIN, 32)},
                    RefusedCase{"SixteenBits", Header(4, 4, 16)}, RefusedCase{"OneBit", Header(4, 4, 1)},
                    RefusedCase{"Huge", Header(100000, 100000, 32)},
                    RefusedCase{"Compressed", With(Header(4, 4, 32), [](BITMAPINFOHEADER& h) { h.biCompression = 3; })},
                    RefusedCase{"TwoPlanes", With(Header(4, 4, 32), [](BITMAPINFOHEADER& h) { h.biPlanes = 2; })},
                    RefusedCase{"ShortHeader", With(Header(4, 4, 32), [](BITMAPINFOHEADER& h) { h.biSize = 12; })}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

TEST(DibSection, RefusesPaletteIndicesAndFileSections)
{
    BITMAPINFO info = Header(4, 4, 32);
    void* bits = nullptr;
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_PAL_COLORS, &bits, nullptr, 0), nullptr);
    // Only the address matters: it serves as a non-null file section handle.
    int section = 0;
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, &section, 0), nullptr);
    EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

TEST(DibSection, GetObjectDescribesTheBitmapAndItsOwnMemory)
{
    TestDib dib(5, 3, 8, TestDib::Rows::BottomUp);
    BITMAP record{};
    ASSERT_EQ(GetObjectW(dib.bitmap, sizeof record, &record), static_cast<int>(sizeof record));
    EXPECT_EQ(record.bmWidth, 5);
    EXPECT_EQ(record.bmHeight, 3);
    EXPECT_EQ(record.bmWidthBytes, 8);  // rows are padded to whole 32-bit words
    EXPECT_EQ(record.bmPlanes, 1);
    EXPECT_EQ(record.bmBitsPixel, 8);
    EXPECT_EQ(record.bmBits, dib.bits);
    // With no buffer the call returns the size needed; one byte too few gives 0, not a shortened
    // record.
    EXPECT_EQ(GetObjectW(dib.bitmap, 0, nullptr), static_cast<int>(sizeof record));
    EXPECT_EQ(GetObjectW(dib.bitmap, sizeof record - 1, &record), 0);
}

TEST(DibSection, StartsZeroed)
{
    TestDib dib(7, 5, 32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(dib.Get(x, y), 0u) << x << "," << y;
}

// Drawing at the top row of a bottom-up bitmap lands in its last row in memory.
TEST(DibSection, BottomUpRowsAreStoredLastFirst)
{
    for (auto rows : {TestDib::Rows::TopDown, TestDib::Rows::BottomUp}) {
        TestDib dib(4, 3, 32, rows);
        RECT top{0, 0, 4, 1};
        FillRect(dib.dc, &top, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        // A row is 4 pixels × 4 bytes = 16 bytes, so the top of three bottom-up rows starts at
        // byte 32.
        const uint8_t* memoryRow = static_cast<uint8_t*>(dib.bits) + (rows == TestDib::Rows::TopDown ? 0 : 2 * 16);
        EXPECT_EQ(memoryRow[0], 255);
        EXPECT_EQ(memoryRow[14], 255);  // red of the last pixel
        EXPECT_EQ(memoryRow[15], 0);    // its fourth byte
        EXPECT_EQ(dib.Get(0, 1), 0u);
    }
}

}  // namespace
