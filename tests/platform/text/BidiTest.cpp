// Right-to-left runs in a line read left to right: the order of the pieces
// by their levels, and the glyphs of a line in the order they are shown.

#include "tests/platform/text/TextEngineFixture.h"

#include "platform/text/BidiLevels.h"

using namespace pistevo::text;
using textengine::Logfont;
using textengine::Sized;
using textengine::VisualUnits;

namespace {

struct OrderCase {
    std::vector<uint8_t> levels;
    std::vector<size_t> order;
};

class VisualOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(VisualOrder, ReversesEveryRunFromTheHighestLevelDown)
{
    EXPECT_EQ(BidiLevels::VisualOrder(GetParam().levels), GetParam().order);
}

INSTANTIATE_TEST_SUITE_P(Levels, VisualOrder,
                         testing::Values(OrderCase{{}, {}}, OrderCase{{0, 0, 0}, {0, 1, 2}},
                                         OrderCase{{0, 1, 1, 0}, {0, 2, 1, 3}}, OrderCase{{1, 1, 1}, {2, 1, 0}},
                                         // a number inside right-to-left text keeps its own order
                                         OrderCase{{0, 1, 2, 2, 1, 0}, {0, 4, 2, 3, 1, 5}},
                                         OrderCase{{2, 2, 0}, {0, 1, 2}}));

struct LineCase {
    const char16_t* text;
    std::vector<uint32_t> units;  // from the left as drawn
};

class BidiLine : public testing::TestWithParam<LineCase> {};

// The paragraph reads left to right, as every page shows a name: the number
// and point before a Hebrew name stay at the left, a number after it goes to
// its left end, as the name is read.
TEST_P(BidiLine, ShowsTheGlyphsInTheOrderOfTheLevels)
{
    auto lock = FontLibrary::Instance().Acquire();
    SizedFont& font = Sized(lock, Logfont(-16));
    EXPECT_EQ(VisualUnits(font, GetParam().text), GetParam().units);
}

INSTANTIATE_TEST_SUITE_P(Lines, BidiLine,
                         testing::Values(LineCase{u"ab", {0, 1}},
                                         LineCase{u"ab \u05D0\u05D1\u05D2", {0, 1, 2, 5, 4, 3}},
                                         LineCase{u"6.\u05D1\u05DF 3", {0, 1, 5, 4, 3, 2}},
                                         LineCase{u"\u05D0\u05D1 12 \u05D2", {6, 5, 3, 4, 2, 1, 0}},
                                         // the space that ends a line stays at its end
                                         LineCase{u"\u05D0\u05D1 ", {1, 0, 2}},
                                         // Arabic takes its joining forms, and its runs their order
                                         LineCase{u"1.\u0645\u0637\u0627\u0631", {0, 1, 5, 4, 3, 2}}));

TEST(BidiLevels, TextWithoutRightToLeftCharactersIsAllLevelZero)
{
    const auto levels = BidiLevels::Of(CodePoints::Of(u"12.Kutaisi ქუთაისი"));
    EXPECT_EQ(levels, std::vector<uint8_t>(18, 0));
}

}  // namespace
