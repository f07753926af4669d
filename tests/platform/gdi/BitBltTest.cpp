/*
 * Copies between small in-memory bitmaps with known pixel values and reads the destination back.
 * Each TestDib brings its own device context, and Number makes the pixels distinct, so an expected
 * value tells which source pixel landed there. Picture renders a bitmap as text, with # where a
 * pixel equals the value asked for.
 */
#include <gtest/gtest.h>

#include "platform/win32.h"
#include "tests/platform/gdi/TestDib.h"

#include <string>
#include <vector>

namespace {

using Picture = std::vector<std::string>;

// Pixels numbered 1, 2, 3... across the rows, each value in every byte that carries colour.
void Number(TestDib& dib)
{
    // Pixel (x, y) gets y × width + x + 1, so (1, 1) of a 4-wide bitmap holds 6. On 32 bits the
    // 0xA0 shows whether the fourth byte travels too.
    uint32_t n = 1;
    for (int y = 0; y < dib.height; ++y)
        for (int x = 0; x < dib.width; ++x, ++n)
            dib.Set(x, y, dib.bitCount == 32 ? 0xA0000000u | n : n);
}

TEST(BitBlt, CopiesAllFourBytesAtTheViewportPositions)
{
    TestDib src(4, 3, 32, TestDib::Rows::BottomUp);
    TestDib dst(4, 3, 32);
    Number(src);
    SetViewportOrgEx(src.dc, 1, 0, nullptr);
    SetViewportOrgEx(dst.dc, 0, 1, nullptr);
    ASSERT_TRUE(BitBlt(dst.dc, 1, 0, 2, 2, src.dc, 0, 1, SRCCOPY));
    // Source device (1, 1) lands on destination device (1, 1).
    EXPECT_EQ(dst.Get(1, 1), 0xA0000000u | 6);
    EXPECT_EQ(dst.Get(2, 1), 0xA0000000u | 7);
    EXPECT_EQ(dst.Get(1, 2), 0xA0000000u | 10);
    EXPECT_EQ(dst.Get(2, 2), 0xA0000000u | 11);
    EXPECT_EQ(dst.Get(0, 1), 0u);
    EXPECT_EQ(dst.Get(3, 2), 0u);
    EXPECT_EQ(dst.Get(1, 0), 0u);
}

TEST(BitBlt, TakesOnlyWhatLiesInsideTheSourceAndTheClip)
{
    TestDib src(2, 2, 32);
    TestDib dst(4, 4, 32);
    Number(src);
    HRGN region = CreateRectRgn(0, 0, 4, 2);
    SelectClipRgn(dst.dc, region);
    DeleteObject(region);
    // Destination column x reads source column x - 1: columns 1 and 2 are filled, 0 and 3 have no
    // source pixel and stay zero. The call still succeeds.
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 4, 4, src.dc, -1, 0, SRCCOPY));
    EXPECT_EQ(dst.Picture(0), (Picture{"#..#", "#..#", "####", "####"}));
    EXPECT_EQ(dst.Get(1, 0), 0xA0000001u);
    EXPECT_EQ(dst.Get(2, 1), 0xA0000004u);
}

TEST(BitBlt, ConvertsBetweenFormatsThroughColours)
{
    TestDib colour(3, 1, 32);
    colour.Set(0, 0, 0x00FFFFFF);
    colour.Set(1, 0, 0x00808080);
    // 0x7F is 127 from black and 128 from white, so it becomes index 0; 0x80 is the reverse.
    colour.Set(2, 0, 0x007F7F7F);
    TestDib mono(3, 1, 8);
    ASSERT_TRUE(BitBlt(mono.dc, 0, 0, 3, 1, colour.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(mono.Get(0, 0), 129u);
    EXPECT_EQ(mono.Get(1, 0), 129u);
    EXPECT_EQ(mono.Get(2, 0), 0u);

    TestDib back(3, 1, 32);
    back.SetAll(0xFFFFFFFF);
    ASSERT_TRUE(BitBlt(back.dc, 0, 0, 3, 1, mono.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(back.Get(0, 0), 0x00FFFFFFu);
    EXPECT_EQ(back.Get(2, 0), 0x00000000u);
}

TEST(BitBlt, OverlappingCopyWithinOneBitmapReadsTheOriginal)
{
    TestDib dib(3, 3, 32);
    Number(dib);
    // Pixel (1, 1) is both written and read. A plain first-to-last copy would store 1 there and
    // then carry that 1 to (2, 2) instead of 5.
    ASSERT_TRUE(BitBlt(dib.dc, 1, 1, 2, 2, dib.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(dib.Get(1, 1) & 0xFF, 1u);
    EXPECT_EQ(dib.Get(2, 1) & 0xFF, 2u);
    EXPECT_EQ(dib.Get(1, 2) & 0xFF, 4u);
    EXPECT_EQ(dib.Get(2, 2) & 0xFF, 5u);

    TestDib up(3, 3, 8);
    Number(up);
    // The shift now runs the other way, so last-to-first order would fail: (1, 1) would become 5 ^
    // 9 = 12 before (0, 0) read it.
    ASSERT_TRUE(BitBlt(up.dc, 0, 0, 2, 2, up.dc, 1, 1, SRCINVERT));
    EXPECT_EQ(up.Get(0, 0), 1u ^ 5u);
    EXPECT_EQ(up.Get(1, 1), 5u ^ 9u);  // read before pixel (0, 0) was written
}

struct RopCase {
    DWORD rop;
    uint32_t expected;
};

class RasterOperations : public testing::TestWithParam<RopCase> {};

TEST_P(RasterOperations, CombineSourceAndDestinationValues)
{
    TestDib src(1, 1, 32);
    TestDib dst(1, 1, 32);
    // Together the two values hold all four pairings of a source bit with a destination bit, so
    // each operation gives a different result.
    src.Set(0, 0, 0x00F0F00F);
    dst.Set(0, 0, 0x0000FFFF);
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, GetParam().rop));
    EXPECT_EQ(dst.Get(0, 0), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RasterOperations,
                         testing::Values(RopCase{SRCCOPY, 0x00F0F00F}, RopCase{SRCAND, 0x0000F00F},
                                         RopCase{SRCPAINT, 0x00F0FFFF}, RopCase{SRCINVERT, 0x00F00FF0}));

TEST(BitBlt, UnknownRasterOperationIsRefusedAndChangesNothing)
{
    TestDib src(1, 1, 32);
    TestDib dst(1, 1, 32);
    src.Set(0, 0, 0x00123456);
    EXPECT_FALSE(BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, 0x00550009));
    EXPECT_FALSE(BitBlt(dst.dc, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
    EXPECT_EQ(dst.Get(0, 0), 0u);
}

}  // namespace
