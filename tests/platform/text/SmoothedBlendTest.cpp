#include "platform/text/SmoothedBlend.h"

#include <gtest/gtest.h>

#include <array>

using pistevo::text::SmoothedBlend;

namespace {

// What each of the 17 levels moves a channel to, from 0 towards 255.
constexpr std::array<int, 17> kRamp = {0,   77,  104, 124, 140, 154, 167, 178, 189,
                                       199, 208, 217, 225, 233, 240, 248, 255};

TEST(SmoothedBlend, CoverageFallsIntoSeventeenLevels)
{
    const std::array<std::pair<int, int>, 10> cases = {
        {{0, 0}, {15, 0}, {16, 1}, {30, 1}, {31, 2}, {128, 8}, {225, 14}, {240, 15}, {241, 16}, {255, 16}}};
    for (const auto& [coverage, level] : cases)
        EXPECT_EQ(SmoothedBlend::Level(uint8_t(coverage)), level) << "coverage " << coverage;
}

// White over black climbs the ramp itself, black over white comes down it
// from the other end; the lowest two levels draw nothing and the top one the
// text's own value.
TEST(SmoothedBlend, FollowsTheRampAtEveryLevel)
{
    for (int level = 0; level < 17; ++level) {
        const int drawn = level <= 1 ? 0 : kRamp[size_t(level)];
        EXPECT_EQ(SmoothedBlend::Channel(0, 255, level), drawn) << "white on black, level " << level;
        const int darkened = level <= 1 ? 255 : level == 16 ? 0 : kRamp[size_t(16 - level)];
        EXPECT_EQ(SmoothedBlend::Channel(255, 0, level), darkened) << "black on white, level " << level;
    }
}

struct BlendCase {
    int below;
    int text;
    int coverage;
    int expected;
};

class SmoothedBlendCases : public testing::TestWithParam<BlendCase> {};

// Worked by hand from the blend's integer formulas, each division rounding down.
TEST_P(SmoothedBlendCases, MixesInIntegers)
{
    const BlendCase& c = GetParam();
    const int level = SmoothedBlend::Level(uint8_t(c.coverage));
    EXPECT_EQ(SmoothedBlend::Channel(uint8_t(c.below), uint8_t(c.text), level), c.expected)
        << c.text << " over " << c.below << " at coverage " << c.coverage;
    EXPECT_EQ(SmoothedBlend::TableFor(uint8_t(c.text))[size_t(level * 256 + c.below)], c.expected);
}

INSTANTIATE_TEST_SUITE_P(Channels, SmoothedBlendCases,
                         testing::Values(BlendCase{30, 200, 128, 156},  // lighter text, level 8
                                         BlendCase{10, 250, 31, 107},   // the faintest level drawn
                                         BlendCase{0, 100, 64, 54}, BlendCase{20, 30, 160, 28},
                                         BlendCase{0, 1, 200, 0},      // the ramp rounds to nothing
                                         BlendCase{200, 50, 80, 177},  // darker text, level 5
                                         BlendCase{250, 10, 240, 81},  // the strongest level blended
                                         BlendCase{100, 0, 64, 88}, BlendCase{255, 254, 100, 254},
                                         BlendCase{128, 128, 150, 128},  // the text's own value stays
                                         BlendCase{77, 200, 30, 77},     // level 1 leaves the pixel
                                         BlendCase{77, 200, 241, 200},   // level 16 stores the text
                                         BlendCase{77, 200, 0, 77}));

}  // namespace
