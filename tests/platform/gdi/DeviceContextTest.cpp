#include <gtest/gtest.h>

#include "platform/gdi/GdiObject.h"
#include "platform/gdi/StockObjects.h"
#include "platform/win32.h"
#include "tests/platform/gdi/TestDib.h"

namespace {

HBRUSH White()
{
    return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
}

// FillRect stores a zero fourth byte, so painted white reads back as this and not as 0xFFFFFFFF.
const uint32_t white32 = 0x00FFFFFF;

TEST(DeviceContext, NewContextHasTheDocumentedDefaults)
{
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
    EXPECT_EQ(GetMapMode(dc), MM_TEXT);
    // Starts at a value other than the default, so the zeros below prove that the call filled it
    // in.
    POINT origin{9, 9};
    EXPECT_TRUE(GetViewportOrgEx(dc, &origin));
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
    HDC compatible = CreateCompatibleDC(dc);
    EXPECT_NE(compatible, nullptr);
    EXPECT_TRUE(DeleteDC(compatible));
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(DeviceContext, SettersReturnThePreviousValue)
{
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetBkMode(dc, OPAQUE), TRANSPARENT);
    // Zero is neither TRANSPARENT nor OPAQUE, so a caller can tell a refusal from a previous mode.
    EXPECT_EQ(SetBkMode(dc, 7), 0);  // not a mode: refused, nothing changes
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(SetTextColor(dc, RGB(1, 2, 3)), RGB(0, 0, 0));
    EXPECT_EQ(SetTextColor(dc, 0), RGB(1, 2, 3));
    EXPECT_EQ(SetBkColor(dc, RGB(4, 5, 6)), RGB(255, 255, 255));
    EXPECT_EQ(GetBkColor(dc), RGB(4, 5, 6));
    EXPECT_EQ(SetMapMode(dc, MM_TEXT), MM_TEXT);
    EXPECT_EQ(SetMapMode(dc, 8), 0);  // other mapping modes are not offered
    DeleteDC(dc);
}

TEST(DeviceContext, CallsOnANullContextFailCleanly)
{
    RECT r{0, 0, 1, 1};
    EXPECT_FALSE(DeleteDC(nullptr));
    EXPECT_EQ(SelectObject(nullptr, White()), nullptr);
    EXPECT_EQ(FillRect(nullptr, &r, White()), 0);
    EXPECT_FALSE(InvertRect(nullptr, &r));
    EXPECT_FALSE(SetViewportOrgEx(nullptr, 1, 1, nullptr));
    EXPECT_EQ(SelectClipRgn(nullptr, nullptr), RGN_ERROR);
    // Zero is black and a valid previous colour, so failure needs a value of its own here.
    EXPECT_EQ(SetTextColor(nullptr, 0), CLR_INVALID);
}

TEST(DeviceContext, SelectObjectReturnsThePreviousObjectOfThatKind)
{
    TestDib a(2, 2, 32);
    TestDib b(2, 2, 32);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    EXPECT_EQ(SelectObject(a.dc, red), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(a.dc, GetStockObject(BLACK_BRUSH)), red);
    // A bitmap can be selected into one context at a time, so b's context must let go of it before
    // a's context takes it.
    SelectObject(b.dc, b.previous);
    EXPECT_EQ(SelectObject(a.dc, b.bitmap), a.bitmap);
    EXPECT_EQ(SelectObject(a.dc, a.bitmap), b.bitmap);
    // Undoes the swap: a holds its own bitmap again, and b.previous is taken afresh from what b's
    // context held.
    b.previous = SelectObject(b.dc, b.bitmap);
    // A region is not selected through SelectObject here, and a dead handle is refused.
    HRGN region = CreateRectRgn(0, 0, 1, 1);
    EXPECT_EQ(SelectObject(a.dc, region), nullptr);
    EXPECT_TRUE(DeleteObject(region));
    EXPECT_TRUE(DeleteObject(red));
}

TEST(DeviceContext, StockObjectsSurviveDeleteObject)
{
    TestDib dib(2, 1, 32);
    HGDIOBJ white = GetStockObject(WHITE_BRUSH);
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(GetStockObject(WHITE_BRUSH), white);
    // Deleting a stock object reports success but does nothing, so code that deletes every brush
    // it used needs no special case. The fill below uses the same handle to prove it.
    EXPECT_TRUE(DeleteObject(white));
    RECT r{0, 0, 2, 1};
    EXPECT_NE(FillRect(dib.dc, &r, static_cast<HBRUSH>(white)), 0);
    EXPECT_EQ(dib.Get(1, 0), white32);
    EXPECT_EQ(GetStockObject(12345), nullptr);
}

TEST(DeviceContext, NullBrushPaintsNothing)
{
    TestDib dib(2, 1, 32);
    RECT r{0, 0, 2, 1};
    // A null brush is a successful fill that changes no pixel, so the return value is still
    // nonzero.
    EXPECT_NE(FillRect(dib.dc, &r, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))), 0);
    EXPECT_EQ(dib.Get(0, 0), 0u);
}

// A bitmap deleted while it is selected stays drawable until it is deselected;
// then it goes, and nothing leaks (the sanitizer build checks both).
TEST(DeviceContext, DeletingASelectedBitmapWaitsForItsRelease)
{
    TestDib dib(2, 1, 32);
    EXPECT_TRUE(DeleteObject(dib.bitmap));
    RECT r{0, 0, 2, 1};
    EXPECT_NE(FillRect(dib.dc, &r, White()), 0);
    EXPECT_EQ(dib.Get(0, 0), white32);
    EXPECT_EQ(GetObjectW(dib.bitmap, 0, nullptr), 0);  // the handle is already dead to callers
    // Cleared so that nothing reaches the dead handle through dib again. The bitmap itself is
    // still selected and goes when the context releases it.
    dib.bitmap = nullptr;
}

TEST(DeviceContext, DeletingTheContextReleasesWhatItHolds)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    SelectObject(dc, brush);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteDC(dc));  // frees the brush; the leak checker would see it otherwise
}

// RestoreDC brings back everything SaveDC saw: modes, colours, viewport, clip
// and the selected objects, at a depth or counted back from the top.
TEST(DeviceContext, RestoreDCBringsBackTheSavedState)
{
    TestDib dib(4, 4, 32);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    EXPECT_EQ(SaveDC(dib.dc), 1);
    SetBkMode(dib.dc, TRANSPARENT);
    SetTextColor(dib.dc, RGB(1, 2, 3));
    SetBkColor(dib.dc, RGB(4, 5, 6));
    SetViewportOrgEx(dib.dc, 2, 3, nullptr);
    HRGN clip = CreateRectRgn(0, 0, 1, 1);
    SelectClipRgn(dib.dc, clip);
    DeleteObject(clip);
    const HGDIOBJ brushBefore = SelectObject(dib.dc, red);
    EXPECT_EQ(SaveDC(dib.dc), 2);
    SetTextColor(dib.dc, RGB(7, 8, 9));

    EXPECT_TRUE(RestoreDC(dib.dc, -1));
    EXPECT_EQ(GetTextColor(dib.dc), RGB(1, 2, 3));
    EXPECT_TRUE(RestoreDC(dib.dc, 1));
    EXPECT_EQ(GetBkMode(dib.dc), OPAQUE);
    EXPECT_EQ(GetTextColor(dib.dc), RGB(0, 0, 0));
    EXPECT_EQ(GetBkColor(dib.dc), RGB(255, 255, 255));
    POINT origin{9, 9};
    GetViewportOrgEx(dib.dc, &origin);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
    EXPECT_EQ(SelectObject(dib.dc, brushBefore), brushBefore) << "the brush selected before the save is back";
    RECT all{0, 0, 4, 4};
    EXPECT_NE(FillRect(dib.dc, &all, White()), 0);
    EXPECT_EQ(dib.Get(3, 3), white32) << "the clip of one pixel went with the restore";
    EXPECT_TRUE(DeleteObject(red));
}

TEST(DeviceContext, RestoreDCRefusesADepthThatIsNotSaved)
{
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_FALSE(RestoreDC(dc, -1));
    EXPECT_FALSE(RestoreDC(dc, 1));
    EXPECT_EQ(SaveDC(dc), 1);
    EXPECT_FALSE(RestoreDC(dc, 0));
    EXPECT_FALSE(RestoreDC(dc, 2));
    EXPECT_FALSE(RestoreDC(dc, -2));
    EXPECT_TRUE(RestoreDC(dc, -1));
    EXPECT_FALSE(RestoreDC(dc, -1)) << "a state is restored once";
    EXPECT_EQ(SaveDC(nullptr), 0);
    EXPECT_FALSE(RestoreDC(nullptr, -1));
    DeleteDC(dc);
}

// A brush that is selected only in a saved state is not freed by its delete
// until that state is gone: restoring to below it, or deleting the context
// (the sanitizer build would see a use after free or a leak).
TEST(DeviceContext, ASavedStateKeepsItsObjectsUntilItGoes)
{
    TestDib dib(2, 1, 32);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    const HGDIOBJ before = SelectObject(dib.dc, red);
    SaveDC(dib.dc);
    SelectObject(dib.dc, before);
    EXPECT_TRUE(DeleteObject(red));
    RestoreDC(dib.dc, -1);
    EXPECT_EQ(SelectObject(dib.dc, before), red) << "the deleted brush came back with its state";
    // That deselect completed the delete.

    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    SelectObject(dib.dc, blue);
    SaveDC(dib.dc);
    SaveDC(dib.dc);
    SelectObject(dib.dc, before);
    EXPECT_TRUE(DeleteObject(blue));
    // TestDib's destructor deletes the context with two saved states holding the brush.
}

TEST(DeviceContext, WithoutABitmapSelectedDrawingGoesToTheContextsOwnPixel)
{
    TestDib dib(2, 2, 32);
    SelectObject(dib.dc, dib.previous);
    RECT r{0, 0, 2, 2};
    EXPECT_NE(FillRect(dib.dc, &r, White()), 0);
    EXPECT_EQ(dib.Get(0, 0), 0u);
    // Selects the bitmap again and renews previous, so dib is back in the state it had at the
    // start of the test.
    dib.previous = SelectObject(dib.dc, dib.bitmap);
}

// Fonts belong to the text code; the core selects, describes and deletes them
// through the same header as every other object.
class FakeFont : public gdi::GdiObject {
public:
    explicit FakeFont(bool stock) : GdiObject(gdi::ObjectKind::Font, stock) {}
    int Describe(int size, void* out) const override
    {
        // The size is returned in every case, but bytes are written only when the buffer holds all
        // four. A null buffer therefore serves to ask for the size.
        if (out != nullptr && size >= 4)
            std::memcpy(out, "font", 4);
        return 4;
    }
};

TEST(DeviceContext, FontKindIsSelectedDescribedAndStockedThroughTheHooks)
{
    gdi::SetStockFontMaker(
        [](int id) -> gdi::GdiObject* { return id == DEFAULT_GUI_FONT ? new FakeFont(true) : nullptr; });
    HGDIOBJ stock = GetStockObject(DEFAULT_GUI_FONT);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(GetStockObject(DEFAULT_GUI_FONT), stock);
    EXPECT_EQ(GetStockObject(SYSTEM_FONT), nullptr);
    char out[4] = {};
    EXPECT_EQ(GetObjectW(stock, sizeof out, out), 4);
    EXPECT_EQ(std::string(out, 4), "font");

    HDC dc = CreateCompatibleDC(nullptr);
    auto* own = new FakeFont(false);
    EXPECT_EQ(SelectObject(dc, stock), nullptr);  // no system font was made: nothing was selected before
    EXPECT_EQ(SelectObject(dc, own->Handle()), stock);
    EXPECT_TRUE(DeleteObject(stock));
    EXPECT_EQ(GetStockObject(DEFAULT_GUI_FONT), stock);
    EXPECT_TRUE(DeleteObject(own->Handle()));
    DeleteDC(dc);
    gdi::SetStockFontMaker(nullptr);
}

}  // namespace
