// The name, the tower frequencies and the monochrome runway line scroll where
// they are wider than what the screen shows of their box, and stand still
// where they fit.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/applet/AppletSession.h"

namespace {

struct Box {
    const char* name;
    int device;
    RECT area;  // screen pixels; rows that other, overlapping texts share are left out
};

// The ILS texts below the tower values scroll on their own, so the tower's
// rows they reach are not compared.
const Box kBoxes[] = {
    {"mono name", DeviceTypeMono, {0, 0, 128, 13}},     {"mono tower", DeviceTypeMono, {105, 13, 160, 22}},
    {"mono runways", DeviceTypeMono, {5, 34, 75, 43}},  {"colour name", DeviceTypeColor, {2, 2, 272, 26}},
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

}  // namespace
