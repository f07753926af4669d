// The monochrome page lifts its small texts a few pixels inside their boxes.
// For every sample airfield, no capital, digit or point of a text may lose a
// row to that lift: frequencies and coordinates are read from them.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "applet/pages/MonoPage.h"
#include "applet/resources/AppletResources.h"
#include "base/Utf8.h"
#include "data/AirfieldsLoader.h"
#include "lcd/objects/CLCDStreamingText.h"
#include "lcd/objects/CLCDText.h"
#include "tests/applet/AppletFixture.h"
#include "tests/lcd/facade/FacadeFixture.h"
#include "tests/platform/text/TextSurface.h"

namespace {

constexpr int kScreenHeight = 43;

// Characters that keep every row. Lower-case ascenders, slashes, brackets and
// the degree sign rise a pixel above the others in this face and may lose
// their top row.
bool KeepsEveryRow(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u':' || c == u'.' || c == u'\'';
}

std::string Shown(char16_t c)
{
    std::ostringstream out;
    out << '\'' << pistevo::Utf16ToUtf8(std::u16string(1, c)) << "' (U+" << std::hex << std::uppercase << int(c) << ')';
    return out.str();
}

// Rows of ink counted from the top of the character's own line, bottom
// exclusive; equal when it has none.
struct InkRows {
    int top = 0;
    int bottom = 0;
};

class InkMeter {
public:
    // The character drawn alone with nothing cut: it goes on the second line
    // of the text, so that ink rising above its line still lies inside the
    // drawing rectangle.
    InkRows Of(HFONT font, char16_t c)
    {
        const auto key = std::make_pair(font, c);
        if (auto found = measured.find(key); found != measured.end()) {
            return found->second;
        }
        TextSurface surface(64, 80, 8);
        const HGDIOBJ previous = SelectObject(surface.dc, font);
        RECT line{0, 0, 64, 80};
        const int lineHeight = DrawTextExW(surface.dc, u"X", 1, &line, DT_NOPREFIX | DT_CALCRECT, nullptr);
        const WCHAR text[] = {u'\n', c};
        RECT rect{16, 0, 64, 80};
        DrawTextExW(surface.dc, text, 2, &rect, DT_NOPREFIX, nullptr);
        SelectObject(surface.dc, previous);
        const RECT ink = surface.Ink();
        const InkRows rows = ink.bottom > ink.top ? InkRows{ink.top - lineHeight, ink.bottom - lineHeight} : InkRows{};
        return measured[key] = rows;
    }

private:
    std::map<std::pair<HFONT, char16_t>, InkRows> measured;
};

HFONT FontOfText(CLCDBase* object)
{
    if (auto* streaming = dynamic_cast<CLCDStreamingText*>(object)) {
        return FontOf(*streaming);
    }
    return dynamic_cast<CLCDText&>(*object).GetFont();
}

class MonoPageInkTest : public AppletFixture {};

TEST_F(MonoPageInkTest, NoCapitalDigitOrPointOfASampleAirfieldIsCut)
{
    std::vector<AirbaseInfo> airbases;
    AirfieldsLoader(SourceFile("examples/Airfields.xml")).LoadAirfields(airbases);
    ASSERT_FALSE(airbases.empty());
    CEzLcd lcd;
    ASSERT_EQ(lcd.Initialize(), S_OK);
    MonoPage page;
    page.Build(lcd, AppletResources());
    const std::vector<std::pair<const char*, CLCDBase*>> boxes = {
        {"name", page.m_monoName},         {"icao", page.m_monoIcao},
        {"latitude", page.m_monoLatitude}, {"longitude", page.m_monoLongitude},
        {"runways", page.m_monoRunways},   {"tower label", page.m_monoTowerLabel},
        {"tower", page.m_monoTower},       {"ils label", page.m_monoIlsLabel},
        {"ils", page.m_monoIls},           {"tacan label", page.m_monoTacanLabel},
        {"tacan", page.m_monoTacan}};

    InkMeter meter;
    for (const AirbaseInfo& airbase : airbases) {
        page.Refresh(lcd, &airbase);
        for (const auto& [name, object] : boxes) {
            ASSERT_NE(object, nullptr) << name;
            const HFONT font = FontOfText(object);
            ASSERT_NE(font, nullptr) << name;
            const int boxTop = object->GetOrigin().y;
            // Rows the layout puts below the screen are no room to draw in.
            const int boxBottom = std::min(boxTop + object->GetHeight(), kScreenHeight);
            const int lineTop = boxTop + object->GetLogicalOrigin().y;
            const std::u16string text = TextOf(object);
            for (const char16_t c : text) {
                const InkRows ink = meter.Of(font, c);
                if (ink.bottom == ink.top) {
                    continue;
                }
                const int allowance = KeepsEveryRow(c) ? 0 : 1;
                const std::string where = airbase.name + ", " + name + " \"" + pistevo::Utf16ToUtf8(text) + "\", " +
                                          Shown(c) + ": ink on rows " + std::to_string(lineTop + ink.top) + " to " +
                                          std::to_string(lineTop + ink.bottom - 1) + ", box rows " +
                                          std::to_string(boxTop) + " to " + std::to_string(boxBottom - 1);
                EXPECT_GE(lineTop + ink.top, boxTop - allowance) << where;
                EXPECT_LE(lineTop + ink.bottom, boxBottom) << where;
            }
        }
    }
}

}  // namespace
