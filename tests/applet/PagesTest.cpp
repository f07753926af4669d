// Both pages: the texts each record gives every object, and the whole frames
// each keyboard receives for the sample airfields.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "applet/pages/ColorPage.h"
#include "applet/pages/MonoPage.h"
#include "applet/resources/AppletResources.h"
#include "data/AirfieldsLoader.h"
#include "lcd/facade/CEzLcdPage.h"
#include "tests/applet/AppletFixture.h"
#include "tests/lcd/facade/FacadeFixture.h"
#include "tests/support/Golden.h"

namespace {

using pistevo::test::MatchesGolden;
using Texts = std::vector<std::pair<const char*, std::u16string>>;

// Three records loaded from one fixture file, and an lcd on which each test builds its page. The
// helpers read a page's objects through its members, so a test refreshes the page and then
// compares one list of texts.
class PagesTest : public AppletFixture {
protected:
    void SetUp() override
    {
        AirfieldsLoader(SourceFile("tests/applet/fixtures/three.xml")).LoadAirfields(airbases);
        // The tests use airbases 0 to 2 and walk the list beside a table of three expected rows. A
        // different count fails here, and a fatal failure in SetUp keeps the test body from
        // running.
        ASSERT_EQ(airbases.size(), 3u);
    }

    // The order is part of the result: the lists are compared entry by entry, so a new text has to
    // go at the same position here and in the expected tables.
    Texts MonoTexts(const MonoPage& page)
    {
        return {{"name", TextOf(page.m_monoName)},         {"icao", TextOf(page.m_monoIcao)},
                {"latitude", TextOf(page.m_monoLatitude)}, {"longitude", TextOf(page.m_monoLongitude)},
                {"runways", TextOf(page.m_monoRunways)},   {"tower label", TextOf(page.m_monoTowerLabel)},
                {"tower", TextOf(page.m_monoTower)},       {"ils label", TextOf(page.m_monoIlsLabel)},
                {"ils", TextOf(page.m_monoIls)},           {"tacan label", TextOf(page.m_monoTacanLabel)},
                {"tacan", TextOf(page.m_monoTacan)}};
    }

    // The colour test also picks entries by position: 4 is the elevation, 6 the second runway, 7
    // the tower label, 9 the ILS label, 10 and 11 the two ILS lines, and 12 to 17 the TACAN and
    // ADF labels and values. An entry inserted among them shifts those numbers.
    Texts ColorTexts(const ColorPage& page)
    {
        return {{"name", TextOf(page.m_colorName)},
                {"icao", TextOf(page.m_colorIcao)},
                {"latitude", TextOf(page.m_colorLatitude)},
                {"longitude", TextOf(page.m_colorLongitude)},
                {"elevation", TextOf(page.m_colorElevation)},
                {"runway", TextOf(page.m_colorRunway)},
                {"runway2", TextOf(page.m_colorRunway2)},
                {"tower label", TextOf(page.m_colorTowerLabel)},
                {"tower", TextOf(page.m_colorTower)},
                {"ils label", TextOf(page.m_colorIlsLabel)},
                {"ils", TextOf(page.m_colorIls)},
                {"ils2", TextOf(page.m_colorIls2)},
                {"tacan label", TextOf(page.m_colorTacanLabel)},
                {"tacan", TextOf(page.m_colorTacan)},
                {"adf outer label", TextOf(page.m_colorAdfOuterLabel)},
                {"adf outer", TextOf(page.m_colorAdfOuter)},
                {"adf inner label", TextOf(page.m_colorAdfInnerLabel)},
                {"adf inner", TextOf(page.m_colorAdfInner)},
                {"notes", TextOf(page.m_colorNotes)}};
    }

    std::vector<AirbaseInfo> airbases;
    CEzLcd lcd;
};

TEST_F(PagesTest, TheMonochromePageShowsEachRecordsTexts)
{
    ASSERT_EQ(lcd.Initialize(), S_OK);
    MonoPage page;
    page.Build(lcd, AppletResources());
    // MonoTexts reads eleven objects; the other two children of the page carry no text that is
    // checked here.
    EXPECT_EQ(PageChildren(*lcd.GetCurrentPage()).size(), 13u);

    const Texts expected[] = {
        {{"name", u"7.Alpha"},
         {"icao", u"EGAA"},
         {"latitude", u"41\u00B036'25''N"},
         {"longitude", u"041\u00B045'12''E"},
         {"runways", u"09     27"},
         {"tower label", u"TWR:"},
         {"tower", u"118.70"},
         {"ils label", u"ILS:"},
         {"ils", u"108.90    110.30"},
         {"tacan label", u"TCN:"},
         {"tacan", u"42X"}},
        // Empty tower, TACAN and ILS hide their labels; an ILS pair with only
        // the second frequency starts with the four spaces; a short latitude
        // keeps the pieces that exist.
        {{"name", u"8.Bravo"},
         {"icao", u"EGBB"},
         {"latitude", u"51\u00B030'''"},
         {"longitude", u"000\u00B001'30''W"},
         {"runways", u"04/22 2900m asphalt"},
         {"tower label", u""},
         {"tower", u""},
         {"ils label", u"ILS:"},
         {"ils", u"    110.30"},
         {"tacan label", u""},
         {"tacan", u""}},
        {{"name", u"9.Charlie"},
         {"icao", u""},
         {"latitude", u"\u00B0'''"},
         {"longitude", u"\u00B0'''"},
         {"runways", u""},
         {"tower label", u"TWR:"},
         {"tower", u"121.50"},
         {"ils label", u""},
         {"ils", u"    "},
         {"tacan label", u""},
         {"tacan", u""}},
    };
    // One page object shows the three records in turn, so a text left over from the record before
    // fails too: Bravo's empty tower has to replace Alpha's 118.70.
    for (size_t i = 0; i < airbases.size(); ++i) {
        page.Refresh(lcd, &airbases[i]);
        EXPECT_EQ(MonoTexts(page), expected[i]) << "airfield " << i;
    }
    // A null airfield stands for an empty list: the name's place carries the message and the other
    // ten texts are cleared, here after Charlie's were shown.
    page.Refresh(lcd, nullptr);
    for (const auto& [name, text] : MonoTexts(page)) {
        EXPECT_EQ(text, name == std::string("name") ? u"No airfields" : u"") << name << " without an airfield";
    }
}

TEST_F(PagesTest, TheColourPageShowsEachRecordsTexts)
{
    ASSERT_EQ(lcd.Initialize(), S_OK);
    ColorPage page;
    page.Build(lcd, nullptr);
    // As many children as ColorTexts returns entries, so an object added to the page fails here
    // until this count is raised with it.
    EXPECT_EQ(PageChildren(*lcd.GetCurrentPage()).size(), 19u);

    // The ILS pair is "108.90    110.30", as on the monochrome page. The first line takes eight
    // bytes, the six of 108.90 and two of the four spaces, and the second line gets the second
    // frequency alone.
    const Texts alpha = {{"name", u"7.Alpha"},
                         {"icao", u"EGAA"},
                         {"latitude", u"41\u00B036'25''N"},
                         {"longitude", u"041\u00B045'12''E"},
                         {"elevation", u"Elev: 1234 ft"},
                         {"runway", u"09"},
                         {"runway2", u"27"},
                         {"tower label", u"TWR:"},
                         {"tower", u"118.70"},
                         {"ils label", u"ILS:"},
                         {"ils", u"108.90  "},
                         {"ils2", u"110.30"},
                         {"tacan label", u"TCN:"},
                         {"tacan", u"42X"},
                         {"adf outer label", u"ADF OTR:"},
                         {"adf outer", u"443"},
                         {"adf inner label", u"ADF INR:"},
                         {"adf inner", u"215"},
                         {"notes", u"Short notes"}};
    page.Refresh(lcd, &airbases[0]);
    EXPECT_EQ(ColorTexts(page), alpha);

    page.Refresh(lcd, &airbases[1]);
    // Bravo follows Alpha on the same page, so the empty entries below also show that Alpha's
    // second runway, TACAN and ADF texts are gone.
    const Texts bravo = ColorTexts(page);
    EXPECT_EQ(bravo[4].second, u"Elev: 32 ft");
    EXPECT_EQ(bravo[6].second, u"");
    EXPECT_EQ(bravo[7].second, u"");
    EXPECT_EQ(bravo[9].second, u"ILS:");
    // Without a first frequency the pair is four spaces and 110.30, and eight bytes end just after
    // the point. The second line still holds 110.30 whole, so it is not the remainder of the cut.
    EXPECT_EQ(bravo[10].second, u"    110.");
    EXPECT_EQ(bravo[11].second, u"110.30");
    for (size_t row : {12, 13, 14, 15, 16, 17}) {
        EXPECT_EQ(bravo[row].second, u"") << bravo[row].first;
    }

    page.Refresh(lcd, &airbases[2]);
    // Charlie has neither frequency: the label goes, but the first line keeps the four spaces that
    // separate the two empty values.
    EXPECT_EQ(ColorTexts(page)[9].second, u"");
    EXPECT_EQ(ColorTexts(page)[10].second, u"    ");
    // Prefix and unit are written round an empty elevation too, which leaves their two spaces side
    // by side.
    EXPECT_EQ(ColorTexts(page)[4].second, u"Elev:  ft");

    page.Refresh(lcd, nullptr);
    for (const auto& [name, text] : ColorTexts(page)) {
        EXPECT_EQ(text, name == std::string("name") ? u"No airfields" : u"") << name << " without an airfield";
    }
}

// The rule on its own, without a page: at most eight bytes, and fewer where the eighth would cut a
// character. Seven digits and a two-byte character make nine bytes, so the line ends after seven.
// Two E9 bytes in a row are not valid UTF-8 and count singly, so the first still fits as the
// eighth.
TEST(ColorPageTest, TheIlsLineTakesEightBytesWithoutSplittingAUtf8Character)
{
    const std::pair<std::string, std::string> cases[] = {
        {"108.90    110.30", "108.90  "},
        {"    110.30", "    110."},
        {"109.1234567    ", "109.1234"},
        {"12345678", "12345678"},
        {"    ", "    "},
        // 'é' is two bytes, the seventh and eighth...
        {"123456\xC3\xA9    ", "123456\xC3\xA9"},
        // ...and here the eighth and ninth: it moves to the next line whole.
        {"1234567\xC3\xA9    ", "1234567"},
        // In Windows-1252 every byte is a character.
        {"1234567\xE9\xE9    ", "1234567\xE9"},
    };
    for (const auto& [pair, line] : cases) {
        EXPECT_EQ(ColorPage::IlsLineOf(pair), line) << pair;
    }
}

// Runs the applet through its controller, where PagesTest builds the pages by hand, and compares
// the pixels a keyboard receives with a stored picture.
class PageGoldenTest : public AppletFixture {
protected:
    // The first sample airfield after `ticks` ticks, as the one keyboard
    // plugged in receives it.
    pistevo::test::RgbImage Frame(int deviceType, int ticks, int width, int height, int bitCount)
    {
        service.PlugBeforeConnect({deviceType});
        MakeController(SourceFile("examples/Airfields.xml"));
        pistevo::test::RgbImage frame;
        Run(ticks, [&](int tick) {
            // Only the frame of the last tick is kept. It is captured by reference and stays a
            // default image if the run ends before that tick.
            if (tick == ticks) {
                frame = service.LastFrameImage(width, height, bitCount);
            }
        });
        return frame;
    }
};

TEST_F(PageGoldenTest, MonochromePage)
{
    EXPECT_TRUE(MatchesGolden(Frame(DeviceTypeMono, 2, 160, 43, 8), "tests/applet/golden/mono_page.png"));
}

TEST_F(PageGoldenTest, ColourPage)
{
    EXPECT_TRUE(MatchesGolden(Frame(DeviceTypeColor, 2, 320, 240, 32), "tests/applet/golden/colour_page.png"));
}

}  // namespace
