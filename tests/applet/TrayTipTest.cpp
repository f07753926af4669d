// The tray tip's text, and when it counts as changed.

#include <gtest/gtest.h>

#include <vector>

#include "applet/desktop/TrayTip.h"

namespace {

std::vector<AirbaseInfo> Named(std::vector<std::string> names)
{
    std::vector<AirbaseInfo> airbases(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        airbases[i].name = names[i];
    }
    return airbases;
}

TEST(TrayTipTest, SaysTheAppletTheAirfieldAtTheIndexAndWhetherAnLcdAnswers)
{
    struct Case {
        uint32_t index;
        std::vector<std::string> names;
        bool lcdFound;
        std::u16string text;
    };
    const std::u16string noLcd = std::u16string(u"\n") + TrayTip::kNoLcd;
    const std::vector<Case> cases = {
        {2, {"Anapa", "Batumi", "Gelendzhik"}, true, u"Pistevo\n3/3 Gelendzhik"},
        {0, {"Anapa"}, false, u"Pistevo\n1/1 Anapa" + noLcd},
        // An empty list has no airfield to name.
        {0, {}, true, u"Pistevo"},
        {0, {}, false, u"Pistevo" + noLcd},
        // Names go through the code page, as on the pages: UTF-8, else 1252.
        {0, {"Sochi-Adl\xC3\xA9r"}, true, u"Pistevo\n1/1 Sochi-Adl\u00E9r"},
        {0, {"Adl\xE9r"}, true, u"Pistevo\n1/1 Adl\u00E9r"},
    };
    for (const Case& c : cases) {
        TrayTip tip;
        tip.Update(c.index, Named(c.names), c.lcdFound);
        EXPECT_EQ(tip.Text(), c.text) << c.index << " of " << c.names.size();
    }
}

TEST(TrayTipTest, ChangesOnlyWhenWhatItSaysChanges)
{
    TrayTip tip;
    EXPECT_EQ(tip.Text(), u"Pistevo\n" + std::u16string(TrayTip::kNoLcd));
    auto airbases = Named({"Anapa", "Batumi"});
    EXPECT_TRUE(tip.Update(0, airbases, true));
    EXPECT_FALSE(tip.Update(0, airbases, true));
    EXPECT_TRUE(tip.Update(1, airbases, true));
    EXPECT_TRUE(tip.Update(1, airbases, false));
    // A list read again with another name at the same place.
    airbases[1].name = "Kobuleti";
    EXPECT_TRUE(tip.Update(1, airbases, false));
    EXPECT_EQ(tip.Text(), u"Pistevo\n2/2 Kobuleti\n" + std::u16string(TrayTip::kNoLcd));
    airbases.push_back(airbases[0]);
    EXPECT_TRUE(tip.Update(1, airbases, false));
    EXPECT_EQ(tip.Text(), u"Pistevo\n2/3 Kobuleti\n" + std::u16string(TrayTip::kNoLcd));
}

}  // namespace
