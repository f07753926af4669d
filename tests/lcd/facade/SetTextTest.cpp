// SetText by object kind: static and scrolling texts take the text, a fitted
// text also re-aligns to its single-line width, anything else is refused.

#include <gtest/gtest.h>

#include <string>

#include "lcd/facade/CEzLcd.h"
#include "lcd/facade/EzLcdCodes.h"
#include "lcd/objects/CLCDStreamingText.h"
#include "lcd/objects/CLCDText.h"
#include "tests/lcd/facade/FacadeFixture.h"

namespace {

// Starts each test on an initialised facade and adds helpers that build and measure fitted texts.
// The helpers select a device and leave it selected, so a test that mixes devices must select
// again before it adds its own objects.
class SetTextTest : public FacadeFixture {
protected:
    void SetUp() override { ASSERT_EQ(lcd.Initialize(), S_OK); }

    CLCDText* AddFitted(int deviceType, int width)
    {
        lcd.SelectDevice(deviceType);
        return dynamic_cast<CLCDText*>(lcd.AddText(EZ_FITTED_TEXT, EZ_SIZE_MEDIUM, DT_CENTER, width, 0));
    }

    // The single-line width of a text in a fitted text's font.
    int SingleLineWidth(int deviceType, const char16_t* text)
    {
        // The probe is itself a fitted text on the same device, so its font is that of the text
        // under test. It is filled through its own SetText and not the facade's, which keeps the
        // re-alignment being tested out of the measurement.
        CLCDText* probe = AddFitted(deviceType, 1000);
        probe->SetText(text);
        probe->MeasureText(TRUE);
        return probe->GetLineExtent().cx;
    }
};

TEST_F(SetTextTest, StaticTextTakesTheText)
{
    // DT_RIGHT is not zero as DT_LEFT is, so an alignment reset to zero would show.
    auto* text = dynamic_cast<CLCDText*>(lcd.AddText(EZ_STATIC_TEXT, EZ_SIZE_MEDIUM, DT_RIGHT, 40, 0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(lcd.SetText(text, u"EGLL"), S_OK);
    EXPECT_EQ(std::u16string(text->GetText()), u"EGLL");
    EXPECT_EQ(AlignmentOf(*text), static_cast<UINT>(DT_RIGHT)) << "a static text keeps its alignment";
}

TEST_F(SetTextTest, StreamingTextTakesTheText)
{
    lcd.SelectDevice(DeviceTypeColor);
    auto* text = dynamic_cast<CLCDStreamingText*>(lcd.AddText(EZ_STREAMING_TEXT, EZ_SIZE_SMALL, DT_LEFT, 145, 0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(lcd.SetText(text, u"09L/27R"), S_OK);
    EXPECT_EQ(StreamingTextOf(*text), u"09L/27R");
}

TEST_F(SetTextTest, FittedTextIsLeftAlignedOnlyWhileNarrowerThanItsBox)
{
    const char16_t* sample = u"Approach 119.725";
    for (int device : {static_cast<int>(DeviceTypeMono), static_cast<int>(DeviceTypeColor)}) {
        int width = SingleLineWidth(device, sample);
        ASSERT_GT(width, 0);
        struct Case {
            int boxWidth;
            UINT alignment;
        };
        // The limit is strict: a text exactly as wide as its box already counts as too wide.
        // AddFitted asks for DT_CENTER, so both expected values can only come from SetText
        // choosing the alignment anew.
        const Case cases[] = {{width + 1, DT_LEFT}, {width, DT_RIGHT}, {width - 1, DT_RIGHT}};
        for (const Case& c : cases) {
            CLCDText* text = AddFitted(device, c.boxWidth);
            EXPECT_EQ(lcd.SetText(text, sample), S_OK);
            EXPECT_EQ(std::u16string(text->GetText()), sample);
            EXPECT_EQ(AlignmentOf(*text), c.alignment) << "device " << device << " box " << c.boxWidth;
        }
    }
}

TEST_F(SetTextTest, FittedTextMeasuresALineBreakAsOneLine)
{
    // Each line alone fits; the text taken as one line does not.
    int lineWidth = SingleLineWidth(DeviceTypeMono, u"Runway 27");
    int oneLineWidth = SingleLineWidth(DeviceTypeMono, u"Runway 27\nRunway 27");
    // The box below is lineWidth + 1 wide, which would give DT_LEFT for one line alone. This guard
    // makes sure that the joined text is wider than that box; otherwise DT_RIGHT would prove
    // nothing.
    ASSERT_GT(oneLineWidth, lineWidth + 1);

    CLCDText* text = AddFitted(DeviceTypeMono, lineWidth + 1);
    lcd.SetText(text, u"Runway 27\nRunway 27");
    EXPECT_EQ(AlignmentOf(*text), static_cast<UINT>(DT_RIGHT));
}

TEST_F(SetTextTest, FittedTextReAlignsWhenItsTextChanges)
{
    int width = SingleLineWidth(DeviceTypeColor, u"ILS 110.30");
    // The box has exactly the width of the first text, the narrowest case that still gives
    // DT_RIGHT. The shorter second text must then flip it, which shows that the width is measured
    // again at each of these calls.
    CLCDText* text = AddFitted(DeviceTypeColor, width);
    lcd.SetText(text, u"ILS 110.30");
    ASSERT_EQ(AlignmentOf(*text), static_cast<UINT>(DT_RIGHT));
    lcd.SetText(text, u"ILS");
    EXPECT_EQ(AlignmentOf(*text), static_cast<UINT>(DT_LEFT));
}

TEST_F(SetTextTest, ObjectsThatAreNoTextKindAreRefusedAndUnchanged)
{
    CLCDBase* icon = lcd.AddIcon(nullptr);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(lcd.SetText(icon, u"X"), E_FAIL);

    // A text that no factory made keeps the untyped code.
    CLCDText untyped;
    untyped.Initialize();
    // This goes straight to the object, past the facade's check of the kind, so there is a known
    // text that the refused call must leave alone.
    untyped.SetText(u"before");
    EXPECT_EQ(lcd.SetText(&untyped, u"after"), E_FAIL);
    EXPECT_EQ(std::u16string(untyped.GetText()), u"before");
}

TEST_F(SetTextTest, OnlyAScrollingTextTakesStillBreaks)
{
    lcd.SelectDevice(DeviceTypeMono);
    CLCDBase* scrolling = lcd.AddText(EZ_STREAMING_TEXT, EZ_SIZE_SMALL, DT_LEFT, 70, 0);
    CLCDBase* still = lcd.AddText(EZ_STATIC_TEXT, EZ_SIZE_SMALL, DT_LEFT, 70, 0);
    ASSERT_NE(scrolling, nullptr);
    ASSERT_NE(still, nullptr);
    // The three calls pass the same argument, so only the kind of object can account for the
    // different answers.
    EXPECT_EQ(lcd.SetStillBreaks(scrolling, {u"     "}), S_OK);
    EXPECT_EQ(lcd.SetStillBreaks(still, {u"     "}), E_FAIL);
    EXPECT_EQ(lcd.SetStillBreaks(lcd.AddIcon(nullptr), {u"     "}), E_FAIL);
}

}  // namespace
