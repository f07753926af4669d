// Whole pages built through the factories, as each keyboard receives them.

#include <gtest/gtest.h>

#include <vector>

#include "lcd/facade/CEzLcd.h"
#include "lcd/facade/EzLcdCodes.h"
#include "tests/lcd/facade/FacadeFixture.h"
#include "tests/support/Golden.h"
#include "tests/support/ScreenImage.h"

namespace {

using pistevo::test::MatchesGolden;

// A right-pointing arrow mark: a stroke along row 2 with its head above, white
// on black, and the rest of its 16 x 16 square opaque black.
class ArrowIcon {
public:
    // Draws into a 32-bit colour bitmap and leaves the mask bitmap untouched: zero bits in an
    // icon's mask make its pixels opaque, so the black around the arrow is drawn too.
    ArrowIcon()
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = 16;
        // A negative height puts row 0 at the top. With a positive one the arrow would come out
        // upside down.
        info.bmiHeader.biHeight = -16;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* colorBits = nullptr;
        void* maskBits = nullptr;
        HBITMAP color = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &colorBits, nullptr, 0);
        HBITMAP mask = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &maskBits, nullptr, 0);
        auto* pixels = static_cast<uint32_t*>(colorBits);
        // Rows of 32-bit pixels have no padding, so 16 pixels further is one row down: (5, 1) is
        // element 21.
        const auto white = [&](int x, int y) { pixels[y * 16 + x] = 0x00FFFFFF; };
        white(4, 0);
        white(4, 1);
        white(5, 1);
        for (int x = 0; x <= 6; ++x) {
            white(x, 2);
        }
        ICONINFO iconInfo{TRUE, 0, 0, mask, color};
        icon = CreateIconIndirect(&iconInfo);
        // CreateIconIndirect copies both bitmaps, so the originals are deleted here and the icon
        // remains the only thing to free.
        DeleteObject(color);
        DeleteObject(mask);
    }
    ~ArrowIcon() { DestroyIcon(icon); }

    HICON icon = nullptr;
};

class FactoryPageGoldenTest : public FacadeFixture {
protected:
    // Starts without keyboards; each test plugs in the one it captures.
    void SetUp() override { ASSERT_EQ(lcd.Initialize(), S_OK); }

    // Adds to the page of the selected device, so SelectDevice has to come first. The page keeps
    // the object; the returned pointer is only for further settings.
    CLCDBase* Text(int type, int size, int alignment, int width, int weight, POINT origin, const char16_t* text)
    {
        CLCDBase* object = lcd.AddText(type, size, alignment, width, weight);
        EXPECT_NE(object, nullptr);
        object->SetOrigin(origin);
        lcd.SetText(object, text);
        return object;
    }

    // Two ticks: a scrolling text lays itself out on its first frame and
    // draws on the next; the clock stands still, so nothing has moved yet.
    pistevo::test::RgbImage Frame(int width, int height, int bitCount)
    {
        lcd.Update();
        lcd.Update();
        return service.LastFrameImage(width, height, bitCount);
    }

    // Exists before SetUp and throughout the test body.
    ArrowIcon arrow;
};

TEST_F(FactoryPageGoldenTest, MonochromePage)
{
    service.Plug(DeviceTypeMono);
    lcd.SelectDevice(DeviceTypeMono);
    // This row fills the screen's width: 128 for the name and 32 for the code make 160.
    Text(EZ_STATIC_TEXT, EZ_SIZE_LARGE, DT_LEFT, 128, 0, {0, 0}, u"12.Kestrel Field");
    Text(EZ_STATIC_TEXT, EZ_SIZE_MEDIUM, DT_RIGHT, 32, 0, {128, 0}, u"EGKF");
    Text(EZ_STATIC_TEXT, EZ_SIZE_SMALL, DT_RIGHT, 55, 0, {5, 14}, u"51\u00B028'39\" N");
    Text(EZ_FITTED_TEXT, EZ_SIZE_MEDIUM, DT_LEFT, 55, 0, {80, 13}, u"TWR 118.705 MHz");
    CLCDBase* runways = Text(EZ_STREAMING_TEXT, EZ_SIZE_MEDIUM, DT_LEFT, 70, 0, {5, 26}, u"09L/27R     09R/27L");
    // The break is the run of five spaces that separates the two runways in the text above.
    EXPECT_EQ(lcd.SetStillBreaks(runways, {u"     "}), S_OK);
    Text(EZ_STATIC_TEXT, EZ_SIZE_XLARGE, DT_LEFT, 60, 0, {80, 24}, u"X 42");
    CLCDBase* icon = lcd.AddIcon(arrow.icon);
    ASSERT_NE(icon, nullptr);
    // The 16-pixel icon ends at row 43, flush with the bottom of the screen.
    icon->SetOrigin(140, 27);

    EXPECT_TRUE(MatchesGolden(Frame(160, 43, 8), "tests/lcd/facade/golden/factory_page_mono.png"));
}

TEST_F(FactoryPageGoldenTest, ColourPage)
{
    service.Plug(DeviceTypeColor);
    lcd.SelectDevice(DeviceTypeColor);
    // Here too the first row adds up to the full width: 2 + 270 is where the code starts, and 272
    // + 48 is 320.
    Text(EZ_STATIC_TEXT, EZ_SIZE_LARGE, DT_LEFT, 270, 900, {2, 2}, u"12.Kestrel Field")->SetForegroundColor(0x00FFFFFF);
    Text(EZ_STATIC_TEXT, EZ_SIZE_MEDIUM, DT_RIGHT, 48, 100, {272, 5}, u"EGKF")->SetForegroundColor(0x007F7F7F);
    Text(EZ_FITTED_TEXT, EZ_SIZE_LARGE, DT_LEFT, 130, 0, {2, 40}, u"51\u00B028'39\" N 000\u00B012'07\" W")
        ->SetForegroundColor(0x00FF3232);
    Text(EZ_STATIC_TEXT, EZ_SIZE_SMALL, DT_LEFT, 130, 0, {15, 90}, u"Elev: 312 ft")->SetForegroundColor(0x00FF9696);
    Text(EZ_STREAMING_TEXT, EZ_SIZE_SMALL, DT_LEFT, 145, 0, {10, 115}, u"09L/27R 3658 x 45 m asphalt, grooved")
        ->SetForegroundColor(0x00007FFF);
    Text(EZ_STATIC_TEXT, EZ_SIZE_XLARGE, DT_CENTER, 150, 0, {170, 140}, u"118.70")->SetForegroundColor(0x000000FF);
    // The only text on the page with a background of its own, across the full width of 320.
    CLCDBase* notes = Text(EZ_STREAMING_TEXT, EZ_SIZE_MEDIUM, DT_CENTER, 320, 0, {0, 190}, u"PPR only");
    notes->SetForegroundColor(0x00C8C8C8);
    notes->SetBackgroundMode(2);
    notes->SetBackgroundColor(0x00323232);
    CLCDBase* icon = lcd.AddIcon(arrow.icon);
    ASSERT_NE(icon, nullptr);
    // Leaves a margin of 4 pixels on the right and below: 300 + 16 is 316 and 220 + 16 is 236.
    icon->SetOrigin(300, 220);

    EXPECT_TRUE(MatchesGolden(Frame(320, 240, 32), "tests/lcd/facade/golden/factory_page_colour.png"));
}

}  // namespace
