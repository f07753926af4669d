// The name, the tower frequencies and the monochrome runway line scroll where
// they are wider than what the screen shows of their box, and stand still
// where they fit. Standing before they scroll, the monochrome runway, ILS
// and tower lines show no cut piece of a runway or a frequency.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "applet/pages/MonoPage.h"
#include "applet/resources/AppletResources.h"
#include "tests/applet/AppletSession.h"
#include "tests/lcd/facade/FacadeFixture.h"

namespace {

struct Box {
    const char* name;
    int device;
    RECT area;  // screen pixels; rows that other, overlapping texts share are left out
};

// The ILS texts below the tower values scroll on their own, so the tower's
// rows they reach are not compared.
const Box kBoxes[] = {
    {"mono name", DeviceTypeMono, {0, 0, 128, 13}},        {"mono tower", DeviceTypeMono, {105, 13, 160, 22}},
    {"mono runways", DeviceTypeMono, {5, 34, 75, 43}},     {"colour name", DeviceTypeColor, {2, 2, 272, 26}},
    {"colour tower", DeviceTypeColor, {220, 40, 320, 60}},
};

// The pixels of the box on the first airfield of `file`, as the keyboard
// receives it after a tick at rest and after a tick past the 1.5 s start
// delay, by when a scrolling text has moved by several steps.
std::pair<std::vector<uint32_t>, std::vector<uint32_t>> BoxStillAndLater(const Box& box, const std::string& file)
{
    constexpr int kStill = 2;
    constexpr int kLater = 150;
    const bool mono = box.device == DeviceTypeMono;
    AppletSession session;
    session.service.PlugBeforeConnect({box.device});
    session.MakeController(AppletSession::SourceFile(file));
    std::pair<std::vector<uint32_t>, std::vector<uint32_t>> result;
    session.Run(kLater, [&](int tick) {
        if (tick != kStill && tick != kLater) {
            return;
        }
        const auto frame = session.service.LastFrameImage(mono ? 160 : 320, mono ? 43 : 240, mono ? 8 : 32);
        auto& pixels = tick == kStill ? result.first : result.second;
        pixels.clear();
        for (LONG y = box.area.top; y < box.area.bottom; ++y) {
            for (LONG x = box.area.left; x < box.area.right; ++x) {
                pixels.push_back(frame.At(x, y));
            }
        }
    });
    return result;
}

class OverflowTest : public testing::TestWithParam<Box> {};

TEST_P(OverflowTest, ATextWiderThanItsBoxScrolls)
{
    const auto [still, later] = BoxStillAndLater(GetParam(), "tests/applet/fixtures/overflowing.xml");
    ASSERT_FALSE(still.empty());
    EXPECT_NE(later, still) << GetParam().name;
}

TEST_P(OverflowTest, ATextThatFitsStandsStill)
{
    const auto [still, later] = BoxStillAndLater(GetParam(), "tests/applet/fixtures/three.xml");
    ASSERT_FALSE(still.empty());
    EXPECT_EQ(later, still) << GetParam().name;
    EXPECT_NE(std::count(still.begin(), still.end(), still.front()), std::ptrdiff_t(still.size()))
        << GetParam().name << " shows nothing";
}

INSTANTIATE_TEST_SUITE_P(Pages, OverflowTest, testing::ValuesIn(kBoxes), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
});

// A field of the airfield and what it holds.
using Field = std::pair<std::string AirbaseInfo::*, const char*>;

struct StandingLine {
    const char* name;
    RECT box;                     // screen pixels of the line
    std::vector<Field> fields;    // wider than the box together
    std::vector<Field> standing;  // what the line shows standing, alone: it fits
};

void PrintTo(const StandingLine& line, std::ostream* out)
{
    *out << line.name;
}

class MonoStandingLineTest : public FacadeFixture, public testing::WithParamInterface<StandingLine> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(lcd.Initialize(), S_OK);
        service.Plug(DeviceTypeMono);
        page.Build(lcd, AppletResources());
    }

    // The line's box on the screen as the keyboard receives it after `ticks`
    // ticks of 30 ms of an airfield with only these fields.
    std::vector<uint32_t> LineBox(const std::vector<Field>& fields, int ticks = 2)
    {
        AirbaseInfo airbase;
        for (const auto& [field, value] : fields) {
            airbase.*field = value;
        }
        page.Refresh(lcd, &airbase);
        for (int tick = 0; tick < ticks; ++tick) {
            clock.Advance(30);
            lcd.Update();
        }
        const auto frame = service.LastFrameImage(160, 43, 8);
        const RECT& box = GetParam().box;
        std::vector<uint32_t> pixels;
        for (int y = box.top; y < box.bottom; ++y) {
            for (int x = box.left; x < box.right; ++x) {
                pixels.push_back(frame.At(x, y));
            }
        }
        return pixels;
    }

    MonoPage page;
};

TEST_P(MonoStandingLineTest, StandingItShowsOnlyWholeItemsThatFit)
{
    const StandingLine& line = GetParam();
    const std::vector<uint32_t> alone = LineBox(line.standing);
    ASSERT_NE(std::count(alone.begin(), alone.end(), alone.front()), std::ptrdiff_t(alone.size())) << "no ink";
    const std::vector<uint32_t> still = LineBox(line.fields);
    EXPECT_EQ(still, alone);
    // The same text goes on: 3 s later the line has scrolled.
    EXPECT_NE(LineBox(line.fields, 100), still) << "the line scrolls";
}

// Each pair is wider than the runway line's 70 pixels, and the box's edge
// would cut the start of the second runway; "05L/23R 3000m asphalt, lit"
// alone is wider too, and the edge would cut a word of it. The ILS pair and
// two tower frequencies are wider than their boxes (62 and 55 pixels), whose
// edge would leave the start of the second frequency standing.
constexpr RECT kRunwayLine{5, 34, 75, 43};
constexpr RECT kIlsLine{98, 22, 160, 31};
constexpr RECT kTowerLine{105, 13, 160, 22};
const StandingLine kStandingLines[] = {
    {"TwoDesignators",
     kRunwayLine,
     {{&AirbaseInfo::runway, "09L/27R"}, {&AirbaseInfo::runway2, "09R/27L"}},
     {{&AirbaseInfo::runway, "09L/27R"}}},
    {"TwoWithLengths",
     kRunwayLine,
     {{&AirbaseInfo::runway, "13/31 2400m"}, {&AirbaseInfo::runway2, "04/22 1800m"}},
     {{&AirbaseInfo::runway, "13/31 2400m"}}},
    {"AWideFirst",
     kRunwayLine,
     {{&AirbaseInfo::runway, "05L/23R 3000m asphalt, lit"}, {&AirbaseInfo::runway2, "05R/23L 2200m"}},
     {{&AirbaseInfo::runway, "05L/23R 3000m"}}},
    {"AWideFirstAlone",
     kRunwayLine,
     {{&AirbaseInfo::runway, "06/24 2900m grooved asphalt"}},
     {{&AirbaseInfo::runway, "06/24 2900m"}}},
    {"IlsPair",
     kIlsLine,
     {{&AirbaseInfo::ils, "109.50"}, {&AirbaseInfo::ils2, "111.15"}},
     {{&AirbaseInfo::ils, "109.50"}}},
    {"TwoTowers", kTowerLine, {{&AirbaseInfo::tower, "121.50 243.00"}}, {{&AirbaseInfo::tower, "121.50"}}},
};
INSTANTIATE_TEST_SUITE_P(Lines, MonoStandingLineTest, testing::ValuesIn(kStandingLines),
                         [](const testing::TestParamInfo<StandingLine>& info) { return info.param.name; });

}  // namespace
