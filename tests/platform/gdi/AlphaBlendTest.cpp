#include <gtest/gtest.h>

#include "platform/win32.h"
#include "tests/platform/gdi/TestDib.h"

#include <iomanip>
#include <sstream>

namespace {

constexpr BLENDFUNCTION perPixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};

std::string Hex(uint32_t v)
{
    std::ostringstream out;
    out << "0x" << std::hex << std::setw(8) << std::setfill('0') << v;
    return out.str();
}

struct BlendCase {
    const char* name;
    uint32_t src;
    uint32_t dst;
    BLENDFUNCTION blend;
    uint32_t expected;
};

class BlendFormula : public testing::TestWithParam<BlendCase> {};

TEST_P(BlendFormula, GivesTheExactPremultipliedResult)
{
    const BlendCase& c = GetParam();
    TestDib src(1, 1, 32);
    TestDib dst(1, 1, 32);
    src.Set(0, 0, c.src);
    dst.Set(0, 0, c.dst);
    ASSERT_TRUE(AlphaBlend(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, 1, 1, c.blend));
    EXPECT_EQ(Hex(dst.Get(0, 0)), Hex(c.expected));
}

// Per channel: src + (dst × (255 − srcAlpha) + 127) / 255, the source first scaled
// by the constant alpha (every channel, rounded the same way). Without per-pixel
// alpha: (src × constant + dst × (255 − constant) + 127) / 255, alpha included.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlendFormula,
    testing::Values(
        BlendCase{"OpaqueCopies", 0xFF102030, 0xFFFFFFFF, perPixel, 0xFF102030},
        BlendCase{"TransparentKeeps", 0x00000000, 0x80C0D0E0, perPixel, 0x80C0D0E0},
        // 128 + (255 × 127 + 127) / 255 = 128 + 127; 64 + (200 × 127 + 127) / 255 = 64 + 100
        BlendCase{"HalfAlpha", 0x80400080, 0xFFC8C8FF, perPixel, 0xFFA464FF},
        // (0xFF × 128 + 127) / 255 = 128 for alpha and colour; then 128 + (0 × 127 + 127) / 255 = 128
        BlendCase{"ConstantAlphaScalesTheSource", 0xFFFFFFFF, 0x00000000,
                  BLENDFUNCTION{AC_SRC_OVER, 0, 128, AC_SRC_ALPHA}, 0x80808080},
        // Without per-pixel alpha the constant alone weighs the two: 0x40 scaled is 0x20, plus (0x80 × 127 + 127) / 255
        // = 0x40
        BlendCase{"ConstantAlphaAlone", 0x00404040, 0x00808080, BLENDFUNCTION{AC_SRC_OVER, 0, 128, 0}, 0x00606060},
        // (1 × 128 + 50 × 127 + 127) / 255 = 25 and (1 × 128 + 128 × 127 + 127) / 255 = 64: rounded once, where
        // scaling the source first gives 1 + 25 and 1 + 64
        BlendCase{"ConstantAlphaRoundsOnce", 0x01010101, 0x80323232, BLENDFUNCTION{AC_SRC_OVER, 0, 128, 0}, 0x40191919},
        // (200 × 64 + 10 × 191 + 127) / 255 = 58; (10 × 64 + 200 × 191 + 127) / 255 = 152
        BlendCase{"ConstantAlphaWeighsEachChannel", 0xC8C80A0A, 0x0A0AC8C8, BLENDFUNCTION{AC_SRC_OVER, 0, 64, 0},
                  0x3A3A9898},
        BlendCase{"ConstantAlphaZeroKeeps", 0xFFFFFFFF, 0x12345678, BLENDFUNCTION{AC_SRC_OVER, 0, 0, 0}, 0x12345678},
        BlendCase{"ConstantAlphaFullCopies", 0x00102030, 0xFFFFFFFF, BLENDFUNCTION{AC_SRC_OVER, 0, 255, 0}, 0x00102030},
        BlendCase{"SaturatesAnInvalidPremultipliedSource", 0x10FF0000, 0x00FF0000, perPixel, 0x00FF0000 | 0x10000000}),
    [](const testing::TestParamInfo<BlendCase>& info) { return info.param.name; });

TEST(AlphaBlend, OpaqueSourceRowsCopyInsideTheClip)
{
    TestDib src(4, 2, 32);
    TestDib dst(4, 2, 32);
    src.SetAll(0xFF112233);
    src.Set(3, 1, 0x80000000);  // the second row is not opaque and blends
    dst.SetAll(0xFF445566);
    HRGN region = CreateRectRgn(1, 0, 4, 2);
    SelectClipRgn(dst.dc, region);
    DeleteObject(region);
    ASSERT_TRUE(AlphaBlend(dst.dc, 0, 0, 4, 2, src.dc, 0, 0, 4, 2, perPixel));
    EXPECT_EQ(Hex(dst.Get(0, 0)), Hex(0xFF445566));
    EXPECT_EQ(Hex(dst.Get(1, 0)), Hex(0xFF112233));
    EXPECT_EQ(Hex(dst.Get(2, 1)), Hex(0xFF112233));
    // 0x80 + (0xFF × 0x7F + 127) / 255 = 0xFF; colours (v × 127 + 127) / 255
    EXPECT_EQ(Hex(dst.Get(3, 1)), Hex(0xFF222A33));
}

TEST(AlphaBlend, StretchesBySamplingUnderEachPixelCentre)
{
    TestDib src(2, 2, 32);
    src.Set(0, 0, 0xFF000001);
    src.Set(1, 0, 0xFF000002);
    src.Set(0, 1, 0xFF000003);
    src.Set(1, 1, 0xFF000004);
    TestDib dst(4, 4, 32);
    ASSERT_TRUE(AlphaBlend(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, 2, 2, perPixel));
    std::string rows;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            rows += static_cast<char>('0' + (dst.Get(x, y) & 0xFF));
    EXPECT_EQ(rows, "1122112233443344");
}

TEST(AlphaBlend, HalfSizeTakesEveryOtherSourcePixel)
{
    TestDib src(320, 240, 32);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            src.Set(x, y, 0xFF000000u | static_cast<uint32_t>(y << 9 | x));
    TestDib dst(320, 240, 32);
    ASSERT_TRUE(AlphaBlend(dst.dc, 0, 0, 160, 120, src.dc, 0, 0, 320, 240, perPixel));
    EXPECT_EQ(dst.Get(0, 0) & 0xFFFFFF, static_cast<uint32_t>(1 << 9 | 1));
    EXPECT_EQ(dst.Get(159, 119) & 0xFFFFFF, static_cast<uint32_t>(239 << 9 | 319));
    EXPECT_EQ(dst.Get(160, 0), 0u);
    EXPECT_EQ(dst.Get(0, 120), 0u);
}

TEST(AlphaBlend, OntoAPalettisedBitmapStoresTheNearestIndex)
{
    TestDib src(2, 1, 32);
    src.Set(0, 0, 0xFFFFFFFF);
    src.Set(1, 0, 0x80808080);  // half-transparent white over black: grey 0x80, white side
    TestDib dst(2, 1, 8);
    ASSERT_TRUE(AlphaBlend(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 2, 1, perPixel));
    EXPECT_EQ(dst.Get(0, 0), 129u);
    EXPECT_EQ(dst.Get(1, 0), 129u);
}

TEST(AlphaBlend, RefusesWhatItCannotDoAndLeavesThePixels)
{
    TestDib src(2, 2, 32);
    TestDib src8(2, 2, 8);
    TestDib dst(2, 2, 32);
    src.SetAll(0xFFFFFFFF);
    EXPECT_FALSE(AlphaBlend(dst.dc, 0, 0, 2, 2, src.dc, 1, 0, 2, 2, perPixel));  // source outside its bitmap
    EXPECT_FALSE(AlphaBlend(dst.dc, 0, 0, 2, 2, src.dc, 0, 0, -2, 2, perPixel));
    EXPECT_FALSE(AlphaBlend(dst.dc, 0, 0, 2, 2, src8.dc, 0, 0, 2, 2, perPixel));  // no alpha byte to use
    EXPECT_FALSE(AlphaBlend(dst.dc, 0, 0, 2, 2, src.dc, 0, 0, 2, 2, BLENDFUNCTION{1, 0, 255, AC_SRC_ALPHA}));
    EXPECT_FALSE(AlphaBlend(dst.dc, 0, 0, 1, 1, dst.dc, 1, 1, 1, 1, perPixel));  // one bitmap on itself
    EXPECT_EQ(dst.Get(0, 0), 0u);
    EXPECT_TRUE(AlphaBlend(dst.dc, 0, 0, 0, 2, src.dc, 0, 0, 2, 2, perPixel));  // nothing to draw
    EXPECT_EQ(dst.Get(0, 0), 0u);
}

// Opaque rows are copied whole; one translucent pixel anywhere in a row, inside
// the scanned blocks or in their tail, must still be blended.
TEST(AlphaBlend, OneTranslucentPixelAnywhereInARowIsBlended)
{
    for (int width = 1; width <= 19; ++width) {
        for (int at = 0; at < width; ++at) {
            TestDib src(width, 1, 32);
            TestDib dst(width, 1, 32);
            src.SetAll(0xFF112233);
            src.Set(at, 0, 0x80400080);
            dst.SetAll(0xFFC8C8FF);
            ASSERT_TRUE(AlphaBlend(dst.dc, 0, 0, width, 1, src.dc, 0, 0, width, 1, perPixel));
            for (int x = 0; x < width; ++x)  // the blend as in BlendFormula's HalfAlpha case
                EXPECT_EQ(Hex(dst.Get(x, 0)), Hex(x == at ? 0xFFA464FF : 0xFF112233))
                    << "width " << width << ", translucent at " << at << ", pixel " << x;
        }
    }
}

}  // namespace
