// Soft-button navigation: presses step once, the colour keyboard's repeat
// buttons step on every tick while held, the list wraps at both ends, and
// each keyboard refreshes only its own page.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "applet/airfields/AirfieldIndex.h"
#include "tests/applet/AppletFixture.h"

namespace {

// What a keyboard reports, by the tick after which it reports it.
using Script = std::map<int, std::pair<int, DWORD>>;

// Drives the real controller with scripted button words and reads back the shared airfield index
// or the text of either page. The derived parameterised suite reuses this fixture, so the table
// cases and the single tests start from the same state: both keyboards present and the first
// airfield, index 0, selected.
class NavigationTest : public AppletFixture {
protected:
    // The keyboards have to be announced before MakeController connects, so each test creates its
    // controller in its own body, after this has run.
    void SetUp() override { service.PlugBeforeConnect({DeviceTypeMono, DeviceTypeColor}); }

    // The index after each tick, from tick 1 on.
    std::vector<uint32_t> Indices(const std::string& file, int ticks, const Script& script)
    {
        // Returns one entry per tick, so entry i belongs to tick i + 1. The call for tick 0 comes
        // before the first tick and records nothing.
        MakeController(file);
        std::vector<uint32_t> indices;
        Run(ticks, [&](int tick) {
            if (tick > 0) {
                indices.push_back(controller->CurrentIndex());
            }
            // The index is read before the new word is reported, so a press scripted for tick t
            // cannot affect the entry for tick t.
            if (const auto found = script.find(tick); found != script.end()) {
                service.Press(found->second.first, found->second.second);
            }
        });
        return indices;
    }

    const std::string three = SourceFile("tests/applet/fixtures/three.xml");
};

// The length of `indices` also sets how many ticks the case runs; a longer expectation means a
// longer run.
struct NavigationCase {
    const char* name;
    Script script;
    std::vector<uint32_t> indices;
};

constexpr int kMono = DeviceTypeMono;
constexpr int kColor = DeviceTypeColor;

// A word reported after tick t is latched at the end of tick t + 1 and acted
// on in tick t + 2.
const NavigationCase kCases[] = {
    {"mono forward", {{1, {kMono, SoftButtonMono3}}, {4, {kMono, 0}}}, {0, 0, 1, 1, 1, 1}},
    {"mono back wraps to the last", {{1, {kMono, SoftButtonMono2}}, {2, {kMono, 0}}}, {0, 0, 2, 2, 2, 2}},
    {"mono both at once: forward only", {{1, {kMono, SoftButtonMono2 | SoftButtonMono3}}}, {0, 0, 1, 1, 1, 1}},
    {"mono other buttons do nothing", {{1, {kMono, SoftButtonMono0 | SoftButtonMono1}}}, {0, 0, 0, 0, 0, 0}},
    {"mono forward past the last wraps to the first",
     {{1, {kMono, SoftButtonMono3}},
      {2, {kMono, 0}},
      {3, {kMono, SoftButtonMono3}},
      {4, {kMono, 0}},
      {5, {kMono, SoftButtonMono3}}},
     {0, 0, 1, 1, 2, 2, 0, 0}},
    {"colour back wraps to the last", {{1, {kColor, SoftButtonColor0}}}, {0, 0, 2, 2, 2, 2}},
    {"colour forward held steps once", {{1, {kColor, SoftButtonColor1}}}, {0, 0, 1, 1, 1, 1}},
    {"colour repeat forward steps every tick while held",
     {{1, {kColor, SoftButtonColor5}}, {4, {kColor, 0}}},
     {0, 0, 1, 2, 0, 0}},
    {"colour repeat back steps every tick while held",
     {{1, {kColor, SoftButtonColor4}}, {3, {kColor, 0}}},
     {0, 0, 2, 1, 1, 1}},
    {"colour press and repeat in one tick step twice",
     {{1, {kColor, SoftButtonColor0 | SoftButtonColor4}}, {2, {kColor, 0}}},
     {0, 0, 1, 1, 1, 1}},
    {"colour other buttons do nothing",
     {{1, {kColor, SoftButtonColor2 | SoftButtonColor3 | SoftButtonColor6}}},
     {0, 0, 0, 0, 0, 0}},
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one NavigationTest already has.
class NavigationCaseTest : public NavigationTest, public ::testing::WithParamInterface<NavigationCase> {};

TEST_P(NavigationCaseTest, StepsWrapAndRepeatAsEachButtonWants)
{
    const NavigationCase& c = GetParam();
    EXPECT_EQ(Indices(three, static_cast<int>(c.indices.size()), c.script), c.indices) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Buttons, NavigationCaseTest, ::testing::ValuesIn(kCases));

// The button goes down after tick 1 and up after tick 11. With the two-tick delay the steps fall
// in ticks 3 to 12, which makes ten.
TEST_F(NavigationTest, TenTicksHeldAreTenStepsEachShownOnTheColourPage)
{
    MakeController(three);
    std::vector<std::u16string> names;
    Run(14, [&](int tick) {
        if (tick == 1) {
            service.Press(DeviceTypeColor, SoftButtonColor5);
        }
        if (tick == 11) {
            service.Press(DeviceTypeColor, 0);
        }
        // Tick 3 is the first that acts on the press, so ticks 3 to 14 give twelve names: ten
        // steps and two ticks at rest.
        if (tick >= 3) {
            names.push_back(TextOf(controller->Color().m_colorName));
        }
    });
    // The run starts on 7.Alpha at index 0, so the first step already shows the second airfield.
    const std::u16string cycle[] = {u"8.Bravo", u"9.Charlie", u"7.Alpha"};
    ASSERT_EQ(names.size(), 12u);
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(names[i], cycle[i % 3]) << "after tick " << i + 3;
    }
    // The release is latched at the end of tick 12, so tick 13 no longer steps.
    EXPECT_EQ(names[10], names[9]);
    EXPECT_EQ(controller->CurrentIndex(), 10u % 3);
}

// The index is shared, the pages are not: the monochrome press moves it to 1, yet the colour page
// keeps the airfield it last drew.
TEST_F(NavigationTest, EachKeyboardRefreshesOnlyItsOwnPage)
{
    MakeController(three);
    Run(5, [&](int tick) {
        if (tick == 1) {
            service.Press(DeviceTypeMono, SoftButtonMono3);
        }
    });
    EXPECT_EQ(TextOf(controller->Mono().m_monoName), u"8.Bravo");
    EXPECT_EQ(TextOf(controller->Color().m_colorName), u"7.Alpha");
}

// Tries back, repeat back and repeat forward, since with no entries there is neither a last nor a
// first index to wrap to.
TEST_F(NavigationTest, AnEmptyListNeverMovesAndSaysSoOnBothPages)
{
    const auto indices = Indices(SourceFile("tests/applet/fixtures/no-airbase.xml"), 6,
                                 {{1, {DeviceTypeMono, SoftButtonMono2}},
                                  {2, {DeviceTypeColor, SoftButtonColor4}},
                                  {3, {DeviceTypeColor, SoftButtonColor5}}});
    EXPECT_EQ(indices, (std::vector<uint32_t>(6, 0)));
    // A file without airfields still counts as a successful start; the pages report it instead.
    EXPECT_EQ(controller->StartFailure(), "");
    EXPECT_EQ(TextOf(controller->Mono().m_monoName), u"No airfields");
    EXPECT_EQ(TextOf(controller->Mono().m_monoIls), u"");
    EXPECT_EQ(TextOf(controller->Color().m_colorName), u"No airfields");
    EXPECT_EQ(TextOf(controller->Color().m_colorElevation), u"");
}

// Checks the stepping alone, without controller or keyboards. The index changes in place, and the
// result tells whether a step was taken, not whether the value differs: in a list of one, 0 wraps
// to 0 and still returns true. Only the empty list returns false.
TEST(AirfieldIndexTest, StepsWrapAtBothEndsAndAnEmptyListStays)
{
    struct Case {
        uint32_t index;
        size_t count;
        bool forward;
        bool moved;
        uint32_t after;
    };
    const Case cases[] = {
        {0, 1, true, true, 0}, {0, 1, false, true, 0}, {2, 3, true, true, 0},  {0, 3, false, true, 2},
        {1, 3, true, true, 2}, {1, 3, false, true, 0}, {0, 0, true, false, 0}, {0, 0, false, false, 0},
    };
    for (const Case& c : cases) {
        uint32_t index = c.index;
        const bool moved =
            c.forward ? AirfieldIndex::StepForward(index, c.count) : AirfieldIndex::StepBack(index, c.count);
        EXPECT_EQ(moved, c.moved) << c.index << " of " << c.count << (c.forward ? " forward" : " back");
        EXPECT_EQ(index, c.after) << c.index << " of " << c.count << (c.forward ? " forward" : " back");
    }
}

}  // namespace
