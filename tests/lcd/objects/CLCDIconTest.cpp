/*
 * Checks how a CLCDIcon is drawn through a page on a monochrome surface: its mask, inversion, size
 * and clipping. The fixture builds an icon with one opaque half, sets up the object and adds it to
 * the page; a test then changes the object and calls Draw, which renders the page and measures the
 * white pixels.
 */
#include "lcd/objects/CLCDIcon.h"

#include <gtest/gtest.h>

#include "lcd/objects/CLCDPage.h"
#include "tests/lcd/objects/DrawProbe.h"

namespace pistevo::test {
namespace {

// The caller owns the returned bitmap. The pixel source is a plain function pointer, so only
// lambdas without captures fit.
HBITMAP Dib32(int width, int height, uint32_t (*pixel)(int x, int y))
{
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{40, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* pixels = static_cast<uint32_t*>(bits);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[y * width + x] = pixel(x, y);
    return bitmap;
}

// A 16 x 16 icon: its left half white and opaque, its right half transparent.
class HalfIcon {
public:
    HalfIcon()
    {
        ICONINFO info{TRUE, 0, 0, nullptr, nullptr};
        info.hbmColor = Dib32(16, 16, [](int x, int) { return x < 8 ? 0x00FFFFFFu : 0u; });
        // In an icon mask, black lets the colour image replace the screen and white keeps the
        // screen, so the columns from 8 on are transparent.
        info.hbmMask = Dib32(16, 16, [](int x, int) { return x < 8 ? 0u : 0x00FFFFFFu; });
        handle = CreateIconIndirect(&info);
        // CreateIconIndirect makes its own copies of both bitmaps, so these must be deleted here
        // or they leak.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
    ~HalfIcon() { DestroyIcon(handle); }
    HICON handle;
};

// The icon as the icon factory sets it up, drawn through a page.
class IconOnPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(icon.handle, nullptr);
        object.Initialize();
        object.SetOrigin(0, 0);
        object.SetSize(16, 16);
        object.SetIcon(icon.handle, 16, 16);
        object.SetObjectType(2);
        page.AddObject(&object);
    }
    WhiteArea Draw()
    {
        page.OnDraw(frame.surface);
        return WhitePixels(frame.surface);
    }

    // Members are destroyed in reverse order: the page goes before the object it was given, and
    // the icon handle outlives the object that draws it.
    HalfIcon icon;
    MonoFrame frame;
    CLCDIcon object;
    CLCDPage page;
};

TEST_F(IconOnPage, DrawsTheImageWhereTheMaskIsOpaque)
{
    object.SetOrigin(20, 10);
    const WhiteArea white = Draw();
    EXPECT_EQ(white.count, 8 * 16);
    EXPECT_EQ(white.bounds, (RECT{20, 10, 28, 26}));
}

TEST_F(IconOnPage, InvertingCoversTheWholeSquareTheTransparentPartIncluded)
{
    object.SetOrigin(20, 10);
    object.SetSize(20, 16);  // wider than the icon: the strip beside it stays as it was
    // The white left half turns black and the untouched right half turns white, so the white area
    // moves from x 20..28 to 28..36. The strip at 36..40 stays black.
    object.SetInverted(TRUE);
    const WhiteArea white = Draw();
    EXPECT_EQ(white.count, 8 * 16);
    EXPECT_EQ(white.bounds, (RECT{28, 10, 36, 26}));
}

TEST_F(IconOnPage, IsDrawnAtItsOwnSizeAndCutByTheObjectRectangle)
{
    object.SetSize(4, 32);
    // At 32 x 32 the opaque half is 16 wide, and the object's width of 4 cuts it to 4 x 32.
    object.SetIcon(icon.handle, 32, 32);
    const WhiteArea white = Draw();
    EXPECT_EQ(white.count, 4 * 32);
    EXPECT_EQ(white.bounds, (RECT{0, 0, 4, 32}));
}

TEST_F(IconOnPage, AnIconHalfBelowTheScreenIsCutByTheScreenEdge)
{
    // The screen ends at row 43, so only rows 39 to 42 of the icon remain.
    object.SetOrigin(100, 39);
    const WhiteArea white = Draw();
    EXPECT_EQ(white.count, 8 * 4);
    EXPECT_EQ(white.bounds, (RECT{100, 39, 108, 43}));
}

TEST_F(IconOnPage, WithoutAnIconNothingIsDrawnEvenWhenInverted)
{
    object.SetIcon(nullptr, 16, 16);
    // An inversion without an icon would turn the black square white and give 256 pixels.
    object.SetInverted(TRUE);
    EXPECT_EQ(Draw().count, 0);
}

TEST_F(IconOnPage, TheBackgroundModeIsRestored)
{
    SetBkMode(frame.surface.GetHDC(), OPAQUE);
    Draw();
    EXPECT_EQ(GetBkMode(frame.surface.GetHDC()), OPAQUE);
}

}  // namespace
}  // namespace pistevo::test
