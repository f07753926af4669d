#include <gtest/gtest.h>

#include "tests/platform/gdi/TestDib.h"
#include "tests/platform/resources/Fixtures.h"

namespace {

// two-sizes.ico: a 4x4 opaque red image and a 2x2 blue one at alpha 128.
constexpr uint32_t red = 0x00FF0000;
constexpr uint32_t halfBlue = 0x80000080;  // premultiplied, over the zeroed bitmap

HICON Load(int width, int height, UINT flags = 0)
{
    return static_cast<HICON>(LoadImageW(TestResources(), MAKEINTRESOURCEW(7), IMAGE_ICON, width, height, flags));
}

// The icon drawn at its own size on a cleared 40x40 bitmap: its colour and size.
struct Drawn {
    uint32_t color;
    int width;
    int height;
};

Drawn Draw(HICON icon)
{
    TestDib dib(40, 40, 32);
    EXPECT_TRUE(DrawIconEx(dib.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    Drawn drawn{dib.Get(0, 0), 0, 0};
    while (drawn.width < 40 && dib.Get(drawn.width, 0) != 0)
        ++drawn.width;
    while (drawn.height < 40 && dib.Get(0, drawn.height) != 0)
        ++drawn.height;
    return drawn;
}

struct SizeCase {
    int askedWidth;
    int askedHeight;
    UINT flags;
    uint32_t color;  // which stored image was taken
    int width;
    int height;
};

class IconSizes : public testing::TestWithParam<SizeCase> {};

TEST_P(IconSizes, TakeTheNearestStoredImageAtTheAskedSize)
{
    const SizeCase& c = GetParam();
    HICON icon = Load(c.askedWidth, c.askedHeight, c.flags);
    ASSERT_NE(icon, nullptr);
    const Drawn drawn = Draw(icon);
    EXPECT_EQ(drawn.color, c.color);
    EXPECT_EQ(drawn.width, c.width);
    EXPECT_EQ(drawn.height, c.height);
    DestroyIcon(icon);
}

INSTANTIATE_TEST_SUITE_P(Cases, IconSizes,
                         testing::Values(SizeCase{4, 4, 0, red, 4, 4}, SizeCase{2, 2, 0, halfBlue, 2, 2},
                                         SizeCase{3, 3, 0, red, 3, 3},       // smallest larger one, scaled down
                                         SizeCase{1, 1, 0, halfBlue, 1, 1},  // smallest larger one, scaled down
                                         SizeCase{9, 6, 0, red, 9, 6},       // none is larger: the largest, scaled up
                                         SizeCase{0, 0, 0, red, 4, 4},       // the first image's own size
                                         SizeCase{0, 0, LR_DEFAULTSIZE, red, 32, 32}));

TEST(LoadImage, SharedIconsAreMadeOnceAndSurviveDestroyIcon)
{
    HICON first = Load(4, 4, LR_SHARED);
    EXPECT_EQ(Load(4, 4, LR_SHARED), first);
    EXPECT_TRUE(DestroyIcon(first));
    EXPECT_EQ(Draw(first).color, red);
    HICON icon = LoadIconW(TestResources(), MAKEINTRESOURCEW(7));
    EXPECT_EQ(LoadIconW(TestResources(), MAKEINTRESOURCEW(7)), icon);
    EXPECT_EQ(Draw(icon).width, 32);
}

TEST(LoadImage, LoadsNothingThatIsNotAnIconResource)
{
    EXPECT_EQ(LoadImageW(TestResources(), MAKEINTRESOURCEW(8), IMAGE_ICON, 0, 0, 0), nullptr);  // a PNG resource
    EXPECT_EQ(LoadImageW(TestResources(), MAKEINTRESOURCEW(7), IMAGE_BITMAP, 0, 0, 0), nullptr);
    EXPECT_EQ(LoadImageW(TestResources(), MAKEINTRESOURCEW(99), IMAGE_ICON, 0, 0, 0), nullptr);
    EXPECT_EQ(LoadImageW(nullptr, MAKEINTRESOURCEW(7), IMAGE_ICON, 0, 0, 0), nullptr);
    EXPECT_EQ(LoadIconW(TestResources(), MAKEINTRESOURCEW(10)), nullptr);
}

}  // namespace
