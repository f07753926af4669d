// The objects the factories build, compared field by field with the tables of
// each device, and the requests that build nothing.

#include <gtest/gtest.h>

#include <string>

#include "lcd/facade/CEzLcd.h"
#include "lcd/facade/CEzLcdPage.h"
#include "lcd/facade/EzLcdCodes.h"
#include "lcd/objects/CLCDIcon.h"
#include "lcd/objects/CLCDStreamingText.h"
#include "lcd/objects/CLCDText.h"
#include "tests/lcd/facade/FacadeFixture.h"

namespace {

// What every text of one request must look like. Initial values of the
// objects: a scrolling text moves 7 px/s in steps of 7 px.
struct Expected {
    int type;
    int size;
    int alignment;
    // What AddText is given, as opposed to lfWeight, which the finished font must have. The two
    // differ on the monochrome device.
    int weightArgument;
    std::u16string face;
    int backgroundMode;
    int height;
    int lfHeight;
    int logicalY;
    int lfWeight;
    // Compared for scrolling texts only; the rows of the other kinds carry 0 here and in
    // stepThreshold as filler.
    int speed;
    int stepThreshold;
};

// Every row is built with this width, which must come back unchanged in both the size and the
// logical size.
constexpr int kWidth = 77;
const std::u16string kMonoFace = u"Microsoft Sans Serif";
const std::u16string kArial = u"Arial";

LOGFONTW LogfontOf(HFONT font)
{
    LOGFONTW logFont{};
    // GetObjectW returns the number of bytes it wrote and 0 for a bad handle, so a missing font is
    // reported here. The zeroed structure is still returned and the field checks then fail too.
    EXPECT_EQ(GetObjectW(font, sizeof(logFont), &logFont), static_cast<int>(sizeof(logFont)));
    return logFont;
}

std::string Describe(const Expected& e)
{
    return "type " + std::to_string(e.type) + " size " + std::to_string(e.size) + " weight " +
           std::to_string(e.weightArgument);
}

// The fields every text kind shares.
void ExpectCommon(CLCDBase& object, const Expected& e)
{
    EXPECT_EQ(object.GetObjectType(), e.type);
    EXPECT_EQ(object.GetOrigin().x, 0);
    EXPECT_EQ(object.GetOrigin().y, 0);
    EXPECT_EQ(object.GetSize().cx, kWidth);
    EXPECT_EQ(object.GetSize().cy, e.height);
    EXPECT_EQ(object.GetLogicalSize().cx, kWidth);
    EXPECT_EQ(object.GetLogicalSize().cy, e.height);
    EXPECT_EQ(object.GetLogicalOrigin().x, 0);
    // The text is shifted up inside its box by this value, from 0 to 3 pixels depending on the
    // size, while the height stays that of the table.
    EXPECT_EQ(object.GetLogicalOrigin().y, e.logicalY);
    EXPECT_EQ(object.GetBackgroundMode(), e.backgroundMode);
}

void ExpectFont(HFONT font, const Expected& e)
{
    LOGFONTW logFont = LogfontOf(font);
    EXPECT_EQ(std::u16string(logFont.lfFaceName), e.face);
    // Negative as usual for Windows fonts: the number is the height of the characters, not of the
    // whole cell.
    EXPECT_EQ(logFont.lfHeight, e.lfHeight);
    EXPECT_EQ(logFont.lfWeight, e.lfWeight);
}

void ExpectText(CLCDBase* object, const Expected& e)
{
    SCOPED_TRACE(Describe(e));
    // A failed ASSERT leaves only this function. The caller's loop goes on with the next row, and
    // the trace above tells which row failed.
    ASSERT_NE(object, nullptr);
    ExpectCommon(*object, e);
    if (e.type == EZ_STREAMING_TEXT) {
        // A scrolling text is not checked as a CLCDText: it has its own class, and its text, gap
        // and font are read through the fixture's helpers.
        auto* text = dynamic_cast<CLCDStreamingText*>(object);
        ASSERT_NE(text, nullptr);
        ExpectFont(FontOf(*text), e);
        EXPECT_EQ(StreamingTextOf(*text), u" ");
        EXPECT_EQ(GapTextOf(*text), u"    \u00A4    ");
        // A scrolling text keeps the requested alignment in fitAlignment, where the other kinds
        // have it as their ordinary alignment.
        EXPECT_EQ(text->fitAlignment, static_cast<UINT>(e.alignment));
        EXPECT_EQ(text->startDelay, 1500u);
        EXPECT_EQ(text->speed, e.speed);
        EXPECT_EQ(text->stepThreshold, e.stepThreshold);
    } else {
        auto* text = dynamic_cast<CLCDText*>(object);
        ASSERT_NE(text, nullptr);
        ExpectFont(text->GetFont(), e);
        EXPECT_EQ(std::u16string(text->GetText()), u" ");
        EXPECT_EQ(AlignmentOf(*text), static_cast<UINT>(e.alignment));
    }
}

class TextFactoryTest : public FacadeFixture {
protected:
    // A failure here makes the test framework skip the test body, so no test runs without pages.
    void SetUp() override { ASSERT_EQ(lcd.Initialize(), S_OK); }

    void ExpectBuilt(int deviceType, const Expected& e)
    {
        lcd.SelectDevice(deviceType);
        ExpectText(lcd.AddText(e.type, e.size, e.alignment, kWidth, e.weightArgument), e);
    }
};

// The font size in pixels is -MulDiv(points, 96, 72): 7 -> 9, 8 -> 11, 12 -> 16.
// The default GUI font is of normal weight (400); the monochrome device
// ignores the weight argument and makes only its largest size bold.
TEST_F(TextFactoryTest, MonochromeTextsFollowTheMonochromeTable)
{
    // Size 9 is unknown and gets the figures of size 2: height 13, font -11, weight 400. An
    // unknown size of a scrolling text takes the same font but keeps the initial speed and step of
    // 7. The two rows with weight argument 900 still expect 400. Background mode 2 is opaque and 1
    // transparent, so only static texts paint their background.
    const Expected rows[] = {
        // type, size, align, weight arg, face, bg, height, lfHeight, logical y, lfWeight, speed, step
        {EZ_STATIC_TEXT, 0, DT_LEFT, 0, kMonoFace, 2, 12, -9, -3, 400, 0, 0},
        {EZ_STATIC_TEXT, 1, DT_RIGHT, 900, kMonoFace, 2, 12, -9, -3, 400, 0, 0},
        {EZ_STATIC_TEXT, 2, DT_CENTER, 0, kMonoFace, 2, 13, -11, -1, 400, 0, 0},
        {EZ_STATIC_TEXT, 3, DT_LEFT, 0, kMonoFace, 2, 20, -16, -2, 700, 0, 0},
        {EZ_STATIC_TEXT, 9, DT_LEFT, 0, kMonoFace, 2, 13, -11, -1, 400, 0, 0},
        {EZ_FITTED_TEXT, 1, DT_LEFT, 0, kArial, 1, 12, -9, -3, 400, 0, 0},
        {EZ_FITTED_TEXT, 3, DT_RIGHT, 0, kArial, 1, 20, -16, -2, 700, 0, 0},
        {EZ_STREAMING_TEXT, 0, DT_LEFT, 0, kMonoFace, 1, 12, -9, -3, 400, 15, 10},
        {EZ_STREAMING_TEXT, 1, DT_CENTER, 900, kMonoFace, 1, 12, -9, -3, 400, 15, 10},
        {EZ_STREAMING_TEXT, 2, DT_LEFT, 0, kMonoFace, 1, 13, -11, -1, 400, 18, 12},
        {EZ_STREAMING_TEXT, 3, DT_RIGHT, 0, kMonoFace, 1, 20, -16, -2, 700, 30, 20},
        {EZ_STREAMING_TEXT, -1, DT_LEFT, 0, kMonoFace, 1, 13, -11, -1, 400, 7, 7},
    };
    for (const Expected& row : rows) {
        ExpectBuilt(DeviceTypeMono, row);
    }
}

// 8 -> 11, 12 -> 16, 16 -> 21, 24 -> 32 pixels. Every colour text is drawn
// transparently over the page's picture and takes the weight it is given.
TEST_F(TextFactoryTest, ColourTextsFollowTheColourTable)
{
    // MulDiv rounds to the nearest: 16 points give 21.33 and so 21 pixels, 8 give 10.67 and so 11.
    // Sizes 4 and 7 are unknown and fall back to the font of size 2. For the scrolling text of
    // size 7 the speed stays at the initial 7, but the step is 1 as in the other colour rows, so
    // it does not depend on a known size.
    const Expected rows[] = {
        {EZ_STATIC_TEXT, 0, DT_LEFT, 0, kArial, 1, 14, -11, 0, 0, 0, 0},
        {EZ_STATIC_TEXT, 1, DT_RIGHT, 100, kArial, 1, 19, -16, 0, 100, 0, 0},
        {EZ_STATIC_TEXT, 2, DT_LEFT, 900, kArial, 1, 24, -21, -1, 900, 0, 0},
        {EZ_STATIC_TEXT, 3, DT_CENTER, 0, kArial, 1, 37, -32, 0, 0, 0, 0},
        {EZ_STATIC_TEXT, 4, DT_LEFT, 0, kArial, 1, 24, -21, -1, 0, 0, 0},
        {EZ_FITTED_TEXT, 1, DT_LEFT, 700, kArial, 1, 19, -16, 0, 700, 0, 0},
        {EZ_FITTED_TEXT, 3, DT_RIGHT, 0, kArial, 1, 37, -32, 0, 0, 0, 0},
        {EZ_STREAMING_TEXT, 0, DT_LEFT, 0, kArial, 1, 14, -11, 0, 0, 15, 1},
        {EZ_STREAMING_TEXT, 1, DT_CENTER, 0, kArial, 1, 19, -16, 0, 0, 22, 1},
        {EZ_STREAMING_TEXT, 2, DT_LEFT, 700, kArial, 1, 24, -21, -1, 700, 30, 1},
        {EZ_STREAMING_TEXT, 3, DT_RIGHT, 0, kArial, 1, 37, -32, 0, 0, 45, 1},
        {EZ_STREAMING_TEXT, 7, DT_LEFT, 0, kArial, 1, 24, -21, -1, 0, 7, 1},
    };
    for (const Expected& row : rows) {
        ExpectBuilt(DeviceTypeColor, row);
    }
}

TEST_F(TextFactoryTest, TextsAreAppendedToTheSelectedDevicesPageInOrder)
{
    lcd.SelectDevice(DeviceTypeColor);
    // Kept before the selection moves on, since GetCurrentPage will then return the monochrome
    // page.
    CEzLcdPage* colorPage = lcd.GetCurrentPage();
    CLCDBase* first = lcd.AddText(EZ_STATIC_TEXT, 0, DT_LEFT, 10, 0);
    CLCDBase* second = lcd.AddText(EZ_STREAMING_TEXT, 0, DT_LEFT, 10, 0);
    lcd.SelectDevice(DeviceTypeMono);
    CLCDBase* mono = lcd.AddText(EZ_STATIC_TEXT, 0, DT_LEFT, 10, 0);

    // The whole list is compared, so a text that landed on the wrong page, or on both, would fail
    // here as well as a wrong order.
    EXPECT_EQ(PageChildren(*colorPage), (std::vector<CLCDBase*>{first, second}));
    EXPECT_EQ(PageChildren(*lcd.GetCurrentPage()), std::vector<CLCDBase*>{mono});
}

TEST_F(TextFactoryTest, IconIsASixteenPixelSquareOnTheCurrentPage)
{
    lcd.SelectDevice(DeviceTypeMono);
    // A null icon handle is accepted: the object is built and placed now, with its fixed size.
    CLCDBase* icon = lcd.AddIcon(nullptr);
    ASSERT_NE(icon, nullptr);
    EXPECT_NE(dynamic_cast<CLCDIcon*>(icon), nullptr);
    EXPECT_EQ(icon->GetObjectType(), EZ_ICON);
    EXPECT_EQ(icon->GetSize().cx, 16);
    EXPECT_EQ(icon->GetSize().cy, 16);
    EXPECT_EQ(icon->GetOrigin().x, 0);
    EXPECT_EQ(PageChildren(*lcd.GetCurrentPage()), std::vector<CLCDBase*>{icon});
}

TEST_F(TextFactoryTest, ObjectTypesThatAreNoTextBuildNothing)
{
    for (int device : {static_cast<int>(DeviceTypeMono), static_cast<int>(DeviceTypeColor)}) {
        lcd.SelectDevice(device);
        for (int type : {EZ_ICON, 3, 4, 6, -1}) {
            EXPECT_EQ(lcd.AddText(type, EZ_SIZE_SMALL, DT_LEFT, 50, 0), nullptr) << "type " << type;
        }
        // The null result alone would not show that nothing was left behind, so the page must be
        // empty as well.
        EXPECT_TRUE(PageChildren(*lcd.GetCurrentPage()).empty());
    }
}

TEST(TextFactoryWithoutPages, BuildsNothingBeforeInitialize)
{
    // A plain facade without the fixture, never initialized: selecting a device gives it no page,
    // and both factories must answer null instead of using one.
    CEzLcd lcd;
    lcd.SelectDevice(DeviceTypeMono);
    EXPECT_EQ(lcd.AddText(EZ_STATIC_TEXT, EZ_SIZE_SMALL, DT_LEFT, 50, 0), nullptr);
    EXPECT_EQ(lcd.AddIcon(nullptr), nullptr);
}

}  // namespace
