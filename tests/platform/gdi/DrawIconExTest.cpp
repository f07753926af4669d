#include <gtest/gtest.h>

#include "platform/win32.h"
#include "tests/platform/gdi/TestDib.h"

#include <string>
#include <vector>

namespace {

using Picture = std::vector<std::string>;

// An icon made from two small bitmaps given as rows of values.
HICON MakeIcon(int bitCount, const std::vector<std::vector<uint32_t>>& colors, const std::vector<std::string>& mask)
{
    const int w = static_cast<int>(colors[0].size()), h = static_cast<int>(colors.size());
    TestDib color(w, h, bitCount);
    TestDib maskDib(w, h, 8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            color.Set(x, y, colors[y][x]);
            maskDib.Set(x, y, mask[y][x] == '1' ? 255 : 0);
        }
    ICONINFO info{TRUE, 0, 0, maskDib.bitmap, color.bitmap};
    return CreateIconIndirect(&info);  // the icon keeps its own copy of both
}

TEST(DrawIconEx, AppliesTheMaskThenTheImage)
{
    HICON icon = MakeIcon(8, {{129, 0, 129}}, {"011"});
    ASSERT_NE(icon, nullptr);
    TestDib dib(3, 1, 8);
    dib.Set(0, 0, 129);
    dib.Set(2, 0, 129);
    ASSERT_TRUE(DrawIconEx(dib.dc, 0, 0, icon, 3, 1, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(dib.Get(0, 0), 129u);  // cleared by the mask, then the image's white
    EXPECT_EQ(dib.Get(1, 0), 0u);    // shows through; black image leaves it
    EXPECT_EQ(dib.Get(2, 0), 0u);    // shows through; white image inverts it
    EXPECT_TRUE(DestroyIcon(icon));
}

TEST(DrawIconEx, OpaqueIconIsCutByTheBitmapEdgeAndInvertsWithInvertRect)
{
    // A right arrow in its top three rows, black elsewhere, every mask bit clear.
    std::vector<std::vector<uint32_t>> rows(16, std::vector<uint32_t>(16, 0));
    rows[0][4] = rows[1][4] = rows[1][5] = 129;
    for (int x = 0; x <= 6; ++x)
        rows[2][x] = 129;
    HICON icon = MakeIcon(8, rows, std::vector<std::string>(16, std::string(16, '0')));
    TestDib dib(8, 5, 8);
    dib.SetAll(200);
    SetViewportOrgEx(dib.dc, 1, 2, nullptr);
    ASSERT_TRUE(DrawIconEx(dib.dc, 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(dib.Picture(129), (Picture{"........", "........", ".....#..", ".....##.", ".#######"}));
    EXPECT_EQ(dib.Get(0, 2), 200u);  // left of the icon: untouched
    EXPECT_EQ(dib.Get(2, 2), 0u);    // the icon's black
    RECT square{0, 0, 16, 16};
    InvertRect(dib.dc, &square);
    EXPECT_EQ(dib.Picture(255), (Picture{"........", "........", ".####.##", ".####..#", "........"}));
    DestroyIcon(icon);
}

TEST(DrawIconEx, IconWithAlphaBlendsItsPremultipliedColours)
{
    HICON icon = MakeIcon(32, {{0x80FF0000, 0x00000000, 0xFF00FF00}}, {"000"});
    TestDib dib(3, 1, 32);
    dib.SetAll(0xFF0000FF);
    ASSERT_TRUE(DrawIconEx(dib.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    // Red at half alpha premultiplies to 0x80; blue keeps (255 × 127 + 127) / 255 = 127.
    EXPECT_EQ(dib.Get(0, 0), 0xFF80007Fu);
    EXPECT_EQ(dib.Get(1, 0), 0xFF0000FFu);
    EXPECT_EQ(dib.Get(2, 0), 0xFF00FF00u);
    DestroyIcon(icon);
}

TEST(DrawIconEx, StretchesToTheAskedSize)
{
    HICON icon = MakeIcon(8, {{129, 0}}, {"00"});
    TestDib dib(5, 2, 8);
    ASSERT_TRUE(DrawIconEx(dib.dc, 0, 0, icon, 4, 2, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(dib.Picture(129), (Picture{"##...", "##..."}));
    DestroyIcon(icon);
}

TEST(DrawIconEx, RefusesBadArguments)
{
    HICON icon = MakeIcon(8, {{129}}, {"0"});
    TestDib dib(1, 1, 8);
    EXPECT_FALSE(DrawIconEx(dib.dc, 0, 0, nullptr, 1, 1, 0, nullptr, DI_NORMAL));
    EXPECT_FALSE(DrawIconEx(dib.dc, 0, 0, icon, 1, 1, 0, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), DI_NORMAL));
    EXPECT_FALSE(DeleteObject(icon));  // icons go with DestroyIcon
    EXPECT_EQ(dib.Get(0, 0), 0u);
    EXPECT_TRUE(DestroyIcon(icon));

    TestDib color(2, 2, 32);
    TestDib mask(2, 1, 8);
    ICONINFO mismatched{TRUE, 0, 0, mask.bitmap, color.bitmap};
    EXPECT_EQ(CreateIconIndirect(&mismatched), nullptr);
    ICONINFO noMask{TRUE, 0, 0, nullptr, color.bitmap};
    EXPECT_EQ(CreateIconIndirect(&noMask), nullptr);
}

}  // namespace
