/*
 * Exercises CLCDPage by drawing it into in-memory surfaces and by feeding it tick counts. The
 * drawing tests place Probe children on a page, call OnDraw once and then measure the white area
 * left on a monochrome frame, so origins, clips and drawing order are judged by pixels. The clock
 * tests set a lifetime, pass ticks to OnUpdate and then ask HasExpired, which answers from the
 * elapsed time stored by the last update. The closing test asks which backgrounds make a page
 * cover its whole surface.
 */
#include "lcd/objects/CLCDPage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "lcd/surfaces/CLCDGfxColor.h"
#include "lcd/surfaces/CLCDGfxMono.h"
#include "platform/kernel/VirtualClock.h"
#include "tests/lcd/objects/DrawProbe.h"

namespace pistevo::test {
namespace {

// Each test gets a fresh frame and page. The children are locals of the test body and are gone
// before this page is destroyed, so nothing may draw or update the page after the body ends.
class PageWalk : public ::testing::Test {
protected:
    MonoFrame frame;
    CLCDPage page;
};

TEST_F(PageWalk, AChildIsClippedToItsRectangleAtItsOrigin)
{
    Probe child;
    child.SetOrigin(10, 5);
    child.SetSize(8, 4);
    page.AddObject(&child);
    page.OnDraw(frame.surface);

    const WhiteArea white = WhitePixels(frame.surface);
    EXPECT_EQ(white.count, 32);
    // Right and bottom are exclusive: 10 + 8 = 18 and 5 + 4 = 9.
    EXPECT_EQ(white.bounds, (RECT{10, 5, 18, 9}));
}

TEST_F(PageWalk, TheLogicalOriginMovesTheContentInsideTheRectangle)
{
    // A 2x2 dot drawn at logical (3, 2) with the logical origin (-2, -1) lands
    // at origin + (1, 1).
    Probe child(RECT{3, 2, 5, 4});
    child.SetOrigin(10, 5);
    child.SetSize(8, 4);
    child.SetLogicalOrigin(-2, -1);
    page.AddObject(&child);
    page.OnDraw(frame.surface);

    const WhiteArea white = WhitePixels(frame.surface);
    EXPECT_EQ(white.count, 4);
    EXPECT_EQ(white.bounds, (RECT{11, 6, 13, 8}));
}

TEST_F(PageWalk, ContentMovedOutOfTheRectangleIsCut)
{
    Probe child(RECT{0, 0, 8, 4});
    child.SetOrigin(10, 5);
    child.SetSize(8, 4);
    // The 8x4 fill moves to (7, 3)-(15, 7) on the surface. The child's rectangle still begins at
    // (10, 5), so three columns and two rows are cut and 5x2 pixels stay.
    child.SetLogicalOrigin(-3, -2);
    page.AddObject(&child);
    page.OnDraw(frame.surface);

    const WhiteArea white = WhitePixels(frame.surface);
    EXPECT_EQ(white.count, 5 * 2);
    EXPECT_EQ(white.bounds, (RECT{10, 5, 15, 7}));
}

TEST_F(PageWalk, TheDeviceContextIsLeftWithoutClipAndAtViewportZero)
{
    Probe child;
    child.SetOrigin(10, 5);
    child.SetSize(8, 4);
    // With this logical origin the child is drawn at viewport (8, 12), away from zero on both
    // axes, so a viewport left behind would show in the checks below.
    child.SetLogicalOrigin(-2, 7);
    page.AddObject(&child);
    page.OnDraw(frame.surface);

    // Starting from -1 makes a failed query fail the test too, instead of passing on zeros that
    // were there before.
    POINT viewport{-1, -1};
    GetViewportOrgEx(frame.surface.GetHDC(), &viewport);
    EXPECT_EQ(viewport.x, 0);
    EXPECT_EQ(viewport.y, 0);
    const RECT screen{0, 0, CLCDGfxMono::Width, CLCDGfxMono::Height};
    // Painting straight to the device context, past the page, turns a leftover clip region into a
    // pixel count below the full screen.
    FillRect(frame.surface.GetHDC(), &screen, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(WhitePixels(frame.surface).count, CLCDGfxMono::Width * CLCDGfxMono::Height);
}

TEST_F(PageWalk, EachChildHasItsOwnClipAndTheLaterOneDrawsOnTop)
{
    Probe under;
    under.SetOrigin(0, 0);
    under.SetSize(20, 10);
    // The fill is far larger than the child, so the clip alone decides how much is painted black.
    Probe over(RECT{-1000, -1000, 1000, 1000}, Black);
    over.SetOrigin(5, 5);
    over.SetSize(20, 10);
    page.AddObject(&under);
    page.AddObject(&over);
    page.OnDraw(frame.surface);

    // The rectangles share x 5 to 20 and y 5 to 10, so 75 of the 200 white pixels turn black and
    // 125 stay. The three points below sit just outside the overlap and at its two opposite
    // corners.
    EXPECT_EQ(WhitePixels(frame.surface).count, 20 * 10 - 15 * 5);
    EXPECT_TRUE(IsWhite(frame.surface, 4, 9));
    EXPECT_FALSE(IsWhite(frame.surface, 5, 5));
    EXPECT_FALSE(IsWhite(frame.surface, 19, 9));
}

TEST_F(PageWalk, TheSameChildAddedTwiceIsDrawnTwice)
{
    Probe child;
    child.SetSize(1, 1);
    page.AddObject(&child);
    page.AddObject(&child);
    page.OnDraw(frame.surface);
    // The page keeps duplicates: a child is drawn once for each time it was added.
    EXPECT_EQ(child.calls, (std::vector<std::string>{"draw", "draw"}));
}

TEST_F(PageWalk, AnEmptyChildLeavesNoPixels)
{
    struct Case {
        int width;
        int height;
    };
    // The frame is not cleared between the cases; each must leave it black for the next. An empty
    // rectangle has to clip everything away, not count as having no clip.
    for (const Case c : {Case{0, 5}, Case{5, 0}, Case{0, 0}}) {
        Probe child;
        child.SetOrigin(3, 3);
        child.SetSize(c.width, c.height);
        CLCDPage one;
        one.AddObject(&child);
        one.OnDraw(frame.surface);
        EXPECT_EQ(WhitePixels(frame.surface).count, 0) << c.width << "x" << c.height;
    }
}

TEST_F(PageWalk, InvisibleChildrenAreNeitherPreparedNorDrawnAndVisibleOnesAreNotPrepared)
{
    Probe hidden;
    hidden.SetSize(10, 10);
    hidden.SetVisible(FALSE);
    Probe shown;
    shown.SetOrigin(20, 0);
    shown.SetSize(2, 2);
    page.AddObject(&hidden);
    page.AddObject(&shown);
    page.OnDraw(frame.surface);

    EXPECT_TRUE(hidden.calls.empty());
    EXPECT_EQ(shown.calls, (std::vector<std::string>{"draw"}));
    // The 2x2 child alone accounts for these; the hidden one would have added 100 white pixels at
    // the corner.
    EXPECT_EQ(WhitePixels(frame.surface).count, 4);
}

TEST_F(PageWalk, APageOriginShiftsTheChildren)
{
    Probe child;
    child.SetOrigin(10, 5);
    child.SetSize(8, 4);
    page.AddObject(&child);
    page.SetOrigin(30, 20);
    page.OnDraw(frame.surface);
    EXPECT_EQ(WhitePixels(frame.surface).bounds, (RECT{40, 25, 48, 29}));
}

// A 32-bit picture with an opaque white square at its top-left corner.
class Picture {
public:
    Picture(int width, int height, int square)
    {
        BITMAPINFO info{};
        // 40 is the size of the header itself. The negative height makes the rows run from top to
        // bottom, and 32-bit rows need no padding, so a pixel's index is simply y * width + x.
        info.bmiHeader = BITMAPINFOHEADER{40, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        handle = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        auto* pixels = static_cast<uint32_t*>(bits);
        for (int y = 0; y < square; ++y)
            for (int x = 0; x < square; ++x)
                pixels[y * width + x] = 0xFFFFFFFF;
    }
    // The bitmap lives as long as this object, so it has to be declared in a scope that lasts
    // through the draw.
    ~Picture() { DeleteObject(handle); }
    HBITMAP handle = nullptr;
};

TEST_F(PageWalk, TheBackgroundStaysAtTheSurfaceOriginAndDrawsFirst)
{
    Picture picture(320, 240, 4);
    page.SetBackgroundBitmap(picture.handle);
    page.SetOrigin(30, 20);
    Probe child(RECT{-1000, -1000, 1000, 1000}, Black);
    // This cancels the page's origin: 30 - 30 and 20 - 20 put the child at (0, 0), over the
    // background's white square.
    child.SetOrigin(-30, -20);
    child.SetSize(2, 2);
    page.AddObject(&child);
    page.OnDraw(frame.surface);

    const WhiteArea white = WhitePixels(frame.surface);
    // The black 2x2 child takes 4 of the 16 white pixels. A background drawn last would leave all
    // 16, and one that followed the page's origin would have its square at (30, 20).
    EXPECT_EQ(white.count, 16 - 4);
    EXPECT_EQ(white.bounds, (RECT{0, 0, 4, 4}));
    EXPECT_FALSE(IsWhite(frame.surface, 0, 0)) << "the child draws over the background";
}

TEST_F(PageWalk, AnInvisiblePageDrawsNothingNotEvenItsBackground)
{
    Picture picture(320, 240, 4);
    page.SetBackgroundBitmap(picture.handle);
    Probe child;
    child.SetSize(5, 5);
    page.AddObject(&child);
    page.SetVisible(FALSE);
    page.OnDraw(frame.surface);
    EXPECT_EQ(WhitePixels(frame.surface).count, 0);
    EXPECT_TRUE(child.calls.empty());
}

TEST_F(PageWalk, WithoutABackgroundBitmapNothingIsDrawnBehindTheChildren)
{
    page.OnDraw(frame.surface);
    EXPECT_EQ(WhitePixels(frame.surface).count, 0);
}

// One row of the range test. An all-zero `white` stands for a frame without white pixels.
struct FarCase {
    const char* what;
    POINT pageOrigin;
    POINT childOrigin;
    SIZE childSize;
    POINT logicalOrigin;
    RECT fill;  // in the child's logical units, kept where device units stay in range
    RECT white;
};

constexpr LONG Max = std::numeric_limits<LONG>::max();
constexpr LONG Min = std::numeric_limits<LONG>::min();

// Origins and sizes at the ends of the 32-bit range: the walk's clip and
// viewport are taken in 64 bits and held to the range, so a huge child is
// cut at the screen's edge and a far-off one draws nothing.
TEST_F(PageWalk, ChildrenAtTheEndsOfTheCoordinateRangeAreClippedWithoutWrapping)
{
    const RECT everywhere{-1000, -1000, 1000, 1000};
    // In 32 bits, Max - 5 + 100 would wrap to Min + 94, and Min + 5 - 100 to Max - 94, throwing a
    // far-off child to the opposite end. Each fill lies on the side that points back into the
    // range: with the viewport held at Max, a fill from -1000 to 0 needs no coordinate beyond it.
    const FarCase cases[] = {
        {"the widest child", {0, 0}, {10, 2}, {Max, Max}, {0, 0}, everywhere, {10, 2, 160, 43}},
        {"a page far right", {Max - 5, 0}, {100, 0}, {10, 10}, {0, 0}, {-1000, 0, 0, 10}, {0, 0, 0, 0}},
        {"a page far left", {Min + 5, 0}, {-100, 0}, {10, 10}, {0, 0}, {0, 0, 1000, 10}, {0, 0, 0, 0}},
        {"a page far down, a tall child", {0, Max - 5}, {0, 100}, {10, Max}, {0, 0}, {0, -1000, 10, 0}, {0, 0, 0, 0}},
        {"content moved far right", {0, 0}, {10, 0}, {20, 20}, {Max, 0}, {-1000, 0, 0, 20}, {0, 0, 0, 0}},
        {"content moved far left", {0, 0}, {10, 0}, {20, 20}, {Min, 0}, {0, 0, 1000, 20}, {0, 0, 0, 0}},
    };
    for (const FarCase& c : cases) {
        // A new frame and page for each row keep the white of the first case out of the empty ones
        // after it.
        MonoFrame fresh;
        CLCDPage far;
        far.SetOrigin(c.pageOrigin);
        Probe child(c.fill);
        child.SetOrigin(c.childOrigin);
        child.SetSize(c.childSize);
        child.SetLogicalOrigin(c.logicalOrigin);
        far.AddObject(&child);
        far.OnDraw(fresh.surface);
        EXPECT_EQ(WhitePixels(fresh.surface).bounds, c.white) << c.what;
        // The walk clips and does not skip: a child wholly off the screen still gets its draw
        // call.
        EXPECT_EQ(child.calls, (std::vector<std::string>{"draw"})) << c.what;
        POINT viewport{-1, -1};
        GetViewportOrgEx(fresh.surface.GetHDC(), &viewport);
        EXPECT_EQ(viewport.x, 0) << c.what;
        EXPECT_EQ(viewport.y, 0) << c.what;
    }
}

// Exposes the page's fields for the background and clock tests.
class OpenPage : public CLCDPage {
public:
    using CLCDPage::background;
    using CLCDPage::elapsed;
    using CLCDPage::expiration;
    using CLCDPage::startTick;
    using CLCDPage::useBackgroundBitmap;
};

TEST(CLCDPage, SetBackgroundBitmapSizesTheBackgroundToTheColourScreen)
{
    OpenPage page;
    EXPECT_FALSE(page.useBackgroundBitmap);
    Picture picture(320, 240, 0);
    page.SetBackgroundBitmap(picture.handle);
    EXPECT_TRUE(page.useBackgroundBitmap);
    EXPECT_EQ(page.background.GetWidth(), 320);
    EXPECT_EQ(page.background.GetHeight(), 240);
    // The logical size matches the size, so a picture pixel and a screen pixel are the same unit;
    // the next test checks that in pixels.
    EXPECT_EQ(page.background.GetLogicalSize().cx, 320);
    EXPECT_EQ(page.background.GetLogicalSize().cy, 240);
}

TEST(CLCDPage, TheBackgroundCoversTheColourScreenOneToOne)
{
    CLCDGfxColor surface;
    ASSERT_EQ(surface.Initialize(), S_OK);
    // The white square fills the full height but just 240 of the 320 columns. A stretch or shift
    // sideways would therefore move the edge between columns 239 and 240, which the checks below
    // look at.
    Picture picture(320, 240, 240);
    CLCDPage page;
    page.SetBackgroundBitmap(picture.handle);
    surface.BeginDraw();
    surface.ClearScreen();
    page.OnDraw(surface);
    surface.EndDraw();
    const auto* record = reinterpret_cast<const DeviceBitmapColor*>(surface.GetDeviceBitmap());
    auto pixel = [&](int x, int y) {
        uint32_t value;
        // Four bytes a pixel in rows of 320: pixel (240, 0) starts at byte 960. Copying the bytes
        // avoids reading them through a pointer of another type.
        std::memcpy(&value, record->pixels + (y * 320 + x) * 4, 4);
        // The alpha byte is masked off, as this test compares colours alone.
        return value & 0x00FFFFFF;
    };
    EXPECT_EQ(pixel(0, 0), 0x00FFFFFFu);
    EXPECT_EQ(pixel(239, 239), 0x00FFFFFFu);
    EXPECT_EQ(pixel(240, 0), 0u);
    EXPECT_EQ(pixel(319, 239), 0u);
}

TEST(CLCDPage, UpdateRefreshesTheElapsedTimeAndReachesEveryChildInOrder)
{
    // The clock has to exist before the page, which takes its start tick from it on construction.
    VirtualClock clock(0xFFFFFF00);
    OpenPage page;
    EXPECT_EQ(page.startTick, 0xFFFFFF00u);
    Probe first;
    Probe hidden;
    hidden.SetVisible(FALSE);
    page.AddObject(&first);
    page.AddObject(&hidden);
    page.SetVisible(FALSE);

    page.OnUpdate(0x100);  // after the counter wrapped
    // Unsigned subtraction carries across the wrap: 0x100 - 0xFFFFFF00 is 0x200, or 512 ms.
    EXPECT_EQ(page.elapsed, 0x200u);
    EXPECT_EQ(first.ticks, (std::vector<DWORD>{0x100}));
    EXPECT_EQ(hidden.ticks, (std::vector<DWORD>{0x100})) << "invisible children and pages still update";
}

TEST(CLCDPage, ExpiresAfterItsLifetimeCountedFromSetExpiration)
{
    VirtualClock clock;
    OpenPage page;
    EXPECT_EQ(page.expiration, CLCDPage::NeverExpires);
    EXPECT_FALSE(page.HasExpired());

    clock.Advance(5000);
    page.SetExpiration(1000);
    // SetExpiration starts the lifetime anew, so the 5000 ms the page has already existed do not
    // count against it.
    EXPECT_EQ(page.startTick, VirtualClock::kDefaultStart + 5000);
    EXPECT_EQ(page.elapsed, 0u);
    // The clock itself stands still here; the elapsed time comes from the tick passed in. At 999
    // of 1000 ms the page lives on, and at exactly 1000 it has expired.
    page.OnUpdate(clock.TickCount() + 999);
    EXPECT_FALSE(page.HasExpired());
    page.OnUpdate(clock.TickCount() + 1000);
    EXPECT_TRUE(page.HasExpired());
}

TEST(CLCDPage, HasExpiredCases)
{
    struct Case {
        DWORD startTick;
        DWORD expiration;
        DWORD elapsed;
        BOOL expired;
    };
    // The fields are set directly, so the answer can depend on nothing but them. A page expires
    // once elapsed reaches expiration, equality included, but NeverExpires has to be tested apart:
    // an elapsed time of 0xFFFFFFFF is at least as large as every DWORD, so the plain comparison
    // would end such a page too.
    const Case cases[] = {
        {1000, 0, 0, TRUE},  // no lifetime at all
        {0, 0, 0, TRUE},
        {0, CLCDPage::NeverExpires, 0, FALSE},  // a start tick of 0 is a tick like any other
        {1000, CLCDPage::NeverExpires, 0xFFFFFFFE, FALSE},
        {1000, CLCDPage::NeverExpires, 0xFFFFFFFF, FALSE},  // never means never
        {0, CLCDPage::NeverExpires, 0xFFFFFFFF, FALSE},
        {1000, 0xFFFFFFFE, 0xFFFFFFFE, TRUE},  // the longest real lifetime
        {1000, 30, 29, FALSE},
        {1000, 30, 30, TRUE},
        {1000, 30, 31, TRUE},
    };
    for (const Case& c : cases) {
        OpenPage page;
        page.startTick = c.startTick;
        page.expiration = c.expiration;
        page.elapsed = c.elapsed;
        EXPECT_EQ(page.HasExpired(), c.expired)
            << "start " << c.startTick << ", lifetime " << c.expiration << ", elapsed " << c.elapsed;
    }
}

// A page made as the tick counter reads 0, shown for a whole turn of the
// counter and beyond: every tick, the one 2^32 - 1 ms after it included.
TEST(CLCDPage, APageThatNeverExpiresKeepsThroughEveryTickOfTheCounter)
{
    VirtualClock clock(0);
    OpenPage page;
    page.SetExpiration(CLCDPage::NeverExpires);
    EXPECT_EQ(page.startTick, 0u);
    // With a start tick of 0 the elapsed time equals the tick. The second 0 and the 30 come after
    // the counter has wrapped, when the elapsed time begins again from zero.
    for (const DWORD tick : {0u, 1u, 0x7FFFFFFFu, 0xFFFFFFFEu, 0xFFFFFFFFu, 0u, 30u}) {
        page.OnUpdate(tick);
        EXPECT_FALSE(page.HasExpired()) << "tick " << tick;
    }
}

TEST(CLCDPage, SetExpirationZeroExpiresAtOnce)
{
    VirtualClock clock;
    CLCDPage page;
    page.SetExpiration(0);
    // No update is needed: SetExpiration leaves elapsed at 0, which already reaches a lifetime of
    // 0.
    EXPECT_TRUE(page.HasExpired());
}

// A 32-bit top-down picture of the given size, every pixel 0xAARRGGBB = `pixel`.
HBITMAP Picture(int width, int height, uint32_t pixel)
{
    // This function shares its name with the class above and hides it: from here on a plain
    // `Picture` is the function. The caller owns the bitmap it returns and has to delete it.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* pixels = static_cast<uint32_t*>(bits);
    for (int i = 0; i < width * height; ++i)
        pixels[i] = pixel;
    return bitmap;
}

// Only a background that sets every pixel lets the output skip the clear.
TEST(CLCDPageCover, OnlyAnOpaqueFullScreenBackgroundCoversTheSurface)
{
    CLCDGfxColor color;
    color.Initialize();
    CLCDGfxMono mono;
    mono.Initialize();
    const HBITMAP opaque = Picture(320, 240, 0xFF102030u);
    const HBITMAP translucent = Picture(320, 240, 0x80102030u);
    const HBITMAP small = Picture(160, 240, 0xFF102030u);
    struct Case {
        const char* what;
        HBITMAP background;
        bool visible;
        CLCDGfxBase* surface;
        bool covers;
    };
    // Each row after the first changes one condition of the covering case, except the last. That
    // one pairs the translucent picture, which fails on the colour surface, with the monochrome
    // surface, where alpha has no say.
    const Case cases[] = {
        {"opaque", opaque, true, &color, true},
        {"translucent", translucent, true, &color, false},
        {"too small", small, true, &color, false},
        {"hidden page", opaque, false, &color, false},
        {"no background", nullptr, true, &color, false},
        {"monochrome copies whatever the alpha", translucent, true, &mono, true},
    };
    for (const Case& c : cases) {
        CLCDPage page;
        // The row without a background never calls the setter, so it tests a page as constructed
        // and not one given a null bitmap.
        if (c.background != nullptr)
            page.SetBackgroundBitmap(c.background);
        page.SetVisible(c.visible ? TRUE : FALSE);
        EXPECT_EQ(page.CoversSurface(*c.surface) != FALSE, c.covers) << c.what;
    }
    // The opaque picture is drawn as it is, alpha byte included.
    CLCDPage page;
    page.SetBackgroundBitmap(opaque);
    // There is no ClearScreen here, unlike in the one-to-one test: a covering background has to
    // set the pixels by itself.
    color.BeginDraw();
    page.OnDraw(color);
    color.EndDraw();
    const auto* record = reinterpret_cast<const DeviceBitmapColor*>(color.GetDeviceBitmap());
    uint32_t first;
    std::memcpy(&first, record->pixels, 4);
    // All 32 bits are compared, so an alpha byte lost or blended on the way would fail.
    EXPECT_EQ(first, 0xFF102030u);
    // The bitmaps are shared by all the cases and the draw above, so they are deleted only after
    // the last use.
    for (HBITMAP bitmap : {opaque, translucent, small})
        DeleteObject(bitmap);
}

}  // namespace
}  // namespace pistevo::test
