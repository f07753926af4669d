/*
 * Checks how a CLCDBitmap reaches a surface: as a plain copy, blended by alpha, or scaled by its
 * zoom. A test builds a picture from a pixel function, gives its handle to the object, draws into
 * a frame of known colour and reads back the result. The colour frame opens the drawing bracket in
 * its constructor and closes it in its destructor, so drawing happens between the two. The picture
 * deletes its handle when it goes, so it has to outlive the drawing.
 */
#include "lcd/objects/CLCDBitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "lcd/surfaces/CLCDGfxColor.h"
#include "tests/lcd/objects/DrawProbe.h"

namespace pistevo::test {
namespace {

// The transfer settings the system leaves at their defaults, opened up for tests.
class TestBitmap : public CLCDBitmap {
public:
    using CLCDBitmap::alpha;
    using CLCDBitmap::zoom;
};

// A 32-bit top-down picture whose pixels (0xAARRGGBB, premultiplied) come from a function.
class Picture {
public:
    Picture(int width, int height, const std::function<uint32_t(int, int)>& pixel)
    {
        BITMAPINFO info{};
        // The negative height stores the top row first, so index y * width + x is the pixel at (x,
        // y) counted from the top left. Rows of 32-bit pixels need no padding, which is why the
        // plain width serves as the stride.
        info.bmiHeader = BITMAPINFOHEADER{40, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        // The pixel memory belongs to the section and goes with DeleteObject; it must not be freed
        // by itself.
        handle = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        auto* pixels = static_cast<uint32_t*>(bits);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[y * width + x] = pixel(x, y);
    }
    ~Picture() { DeleteObject(handle); }
    HBITMAP handle = nullptr;
};

// A colour surface filled with one colour, bracket open.
class ColorFrame {
public:
    explicit ColorFrame(COLORREF fill = Black)
    {
        surface.Initialize();
        // The bracket has to be open before the fill below draws through the surface's device
        // context.
        surface.BeginDraw();
        const RECT screen{0, 0, CLCDGfxColor::Width, CLCDGfxColor::Height};
        const HBRUSH brush = CreateSolidBrush(fill);
        FillRect(surface.GetHDC(), &screen, brush);
        DeleteObject(brush);
    }
    ~ColorFrame() { surface.EndDraw(); }

    // 0xRRGGBB of a pixel of the current frame.
    uint32_t At(int x, int y)
    {
        const auto* record = reinterpret_cast<const DeviceBitmapColor*>(surface.GetDeviceBitmap());
        uint32_t value;
        // Four bytes are copied out because the record holds the pixels as bytes; at a width of
        // 320, pixel (1, 2) starts at byte (2 * 320 + 1) * 4 = 2564. The mask below then drops the
        // top byte.
        std::memcpy(&value, record->pixels + (y * CLCDGfxColor::Width + x) * 4, 4);
        return value & 0x00FFFFFF;
    }
    CLCDGfxColor surface;
};

TEST(CLCDBitmap, WithoutABitmapNothingIsDrawn)
{
    // A COLORREF keeps red in its lowest byte, while At answers with red on top, so the fill
    // 0x00123456 reads back as 0x563412.
    ColorFrame frame(0x00123456);
    TestBitmap object;
    object.SetSize(320, 240);
    object.OnDraw(frame.surface);
    EXPECT_EQ(frame.At(0, 0), 0x563412u);
    EXPECT_EQ(frame.At(319, 239), 0x563412u);
}

TEST(CLCDBitmap, OnAMonochromeSurfaceItCopiesIgnoringZoomAndAlpha)
{
    MonoFrame frame;
    Picture picture(8, 4, [](int, int) { return 0xFFFFFFFFu; });
    TestBitmap object;
    object.SetBitmap(picture.handle);
    object.SetSize(8, 4);
    // If the zoom counted here, 4 x 2 = 8 pixels would turn white and not 32.
    object.zoom = 0.5f;
    object.OnDraw(frame.surface);

    const WhiteArea white = WhitePixels(frame.surface);
    EXPECT_EQ(white.count, 32);
    EXPECT_EQ(white.bounds, (RECT{0, 0, 8, 4}));
}

// A half-covering blue pixel, premultiplied, drawn over white: the blend and the
// plain copy give different pixels, and the zoom shows in the covered area.
TEST(CLCDBitmap, TheTransferFollowsZoomAndAlpha)
{
    struct Case {
        float zoom;
        BOOL alpha;
        uint32_t firstPixel;  // 0xRRGGBB at (0, 0)
        bool coversThreeThree;
    };
    constexpr uint32_t blended = 0x7F7FBF;  // 0x40 + (255 * 127 + 127) / 255 on blue, 127 on red and green
    constexpr uint32_t copied = 0x000040;
    const Case cases[] = {
        {1.0f, TRUE, blended, false},
        {1.0f, FALSE, copied, false},
        {2.0f, TRUE, blended, true},
        {2.0f, FALSE, copied, true},
    };
    // Alpha 0x80 leaves the white below a weight of 255 - 128 = 127: red and green become 0x7F,
    // blue 0x40 + 0x7F = 0xBF. The plain copy takes the colour bytes as they are.
    Picture picture(2, 2, [](int, int) { return 0x80000040u; });
    for (const Case& c : cases) {
        ColorFrame frame(White);
        TestBitmap object;
        object.SetBitmap(picture.handle);
        object.SetSize(2, 2);
        object.zoom = c.zoom;
        object.alpha = c.alpha;
        object.OnDraw(frame.surface);
        EXPECT_EQ(frame.At(0, 0), c.firstPixel) << "zoom " << c.zoom << ", alpha " << c.alpha;
        // The 2 x 2 picture covers coordinates 0 to 1 unscaled and 0 to 3 at zoom 2, so (3, 3)
        // tells the two apart and (4, 4) stays white in both.
        EXPECT_EQ(frame.At(3, 3) != 0xFFFFFF, c.coversThreeThree) << "zoom " << c.zoom << ", alpha " << c.alpha;
        EXPECT_EQ(frame.At(4, 4), 0xFFFFFFu);
    }
}

TEST(CLCDBitmap, AZoomWithinAThousandthOfOneCountsAsUnscaled)
{
    // 1000 columns, each coded in its blue and green bytes; 1000 x 1.002 gives a
    // 1002-wide destination, 1000 x 1.0005 truncates back to 1000.
    Picture picture(1000, 1, [](int x, int) { return 0xFF000000u | static_cast<uint32_t>(x); });
    struct Case {
        float zoom;
        bool scaled;
    };
    // 0.9995 is the case that needs the tolerance: 1000 x 0.9995 truncates to 999, which would
    // otherwise be a scaled transfer.
    for (const Case c : {Case{1.0005f, false}, Case{0.9995f, false}, Case{1.002f, true}}) {
        ColorFrame frame;
        TestBitmap object;
        object.SetBitmap(picture.handle);
        object.SetSize(1000, 1);
        object.zoom = c.zoom;
        object.OnDraw(frame.surface);
        // Unscaled, screen column 319 shows picture column 319. Stretched to 1002 columns, it
        // falls at about 319 * 1000 / 1002 = 318.4, in picture column 318.
        if (c.scaled)
            EXPECT_NE(frame.At(319, 0), 319u) << "zoom " << c.zoom;
        else
            EXPECT_EQ(frame.At(319, 0), 319u) << "zoom " << c.zoom;
    }
}

TEST(CLCDBitmap, HalfZoomBlendsTheWholePictureIntoHalfTheSize)
{
    Picture picture(320, 240, [](int x, int) { return x < 160 ? 0xFFFF0000u : 0xFF00FF00u; });
    ColorFrame frame;
    TestBitmap object;
    object.SetBitmap(picture.handle);
    object.SetSize(320, 240);
    object.zoom = 0.5f;
    object.OnDraw(frame.surface);

    // At half size the picture covers 160 x 120 and its colour edge moves from 160 to 80. The
    // points read are the last inside and the first outside each limit.
    EXPECT_EQ(frame.At(0, 0), 0xFF0000u);
    EXPECT_EQ(frame.At(79, 119), 0xFF0000u);
    EXPECT_EQ(frame.At(80, 0), 0x00FF00u);
    EXPECT_EQ(frame.At(159, 119), 0x00FF00u);
    EXPECT_EQ(frame.At(160, 0), 0u);
    EXPECT_EQ(frame.At(0, 120), 0u);
}

TEST(CLCDBitmap, TransparentPixelsLeaveTheSurfaceAndOpaqueOnesReplaceIt)
{
    Picture picture(4, 1, [](int x, int) { return x < 2 ? 0x00000000u : 0xFF204060u; });
    ColorFrame frame(0x00445566);
    TestBitmap object;
    object.SetBitmap(picture.handle);
    object.SetSize(4, 1);
    // Alpha is left at its default, so the fill showing through at column 1 also proves that
    // blending is on by default.
    object.OnDraw(frame.surface);
    EXPECT_EQ(frame.At(1, 0), 0x665544u);
    EXPECT_EQ(frame.At(2, 0), 0x204060u);
}

}  // namespace
}  // namespace pistevo::test
