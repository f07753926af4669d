// How the rectangles of a changed page become the passes of a frame: near or
// overlapping ones are drawn in one pass, far-apart ones in a pass each, and
// never more than a few passes.

#include "lcd/surfaces/RedrawArea.h"
#include "lcd/surfaces/ScreenRect.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// RECT is a plain struct without a comparison. This stands at global scope, in RECT's own
// namespace, so that std::vector and GoogleTest find it by argument-dependent lookup.
static bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
static void PrintTo(const RECT& r, std::ostream* out)
{
    *out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

namespace {

// The passes are compared as a list, so their order counts as well.
struct Case {
    const char* what;
    std::vector<RECT> added;
    std::vector<RECT> passes;
};

TEST(RedrawAreaTest, MergesWhatOnePassDrawsCheaperThanTwo)
{
    // Merging gives the rectangle around both. For the move that is 40 × 13 = 520 pixels, against
    // 300 + 300 drawn apart. For the two far-apart boxes it would be 320 × 94 = 30080, against
    // 4205 + 6080, so they stay separate.
    const Case cases[] = {
        {"nothing", {}, {}},
        {"empty rectangles", {{5, 5, 5, 9}, {0, 0, 0, 0}, {9, 9, 3, 3}}, {}},
        {"one", {{10, 115, 155, 144}}, {{10, 115, 155, 144}}},
        {"the same twice, as an object that changed in place",
         {{10, 115, 155, 144}, {10, 115, 155, 144}},
         {{10, 115, 155, 144}}},
        {"overlapping", {{10, 115, 155, 130}, {10, 128, 155, 144}}, {{10, 115, 155, 144}}},
        {"a move a few pixels on", {{90, 2, 120, 12}, {100, 5, 130, 15}}, {{90, 2, 130, 15}}},
        {"the colour page's runway and notes boxes, far apart",
         {{10, 115, 155, 144}, {0, 190, 320, 209}},
         {{10, 115, 155, 144}, {0, 190, 320, 209}}},
    };
    for (const Case& c : cases) {
        RedrawArea area;
        for (const RECT& r : c.added)
            area.Add(r);
        EXPECT_EQ(std::vector<RECT>(area.begin(), area.end()), c.passes) << c.what;
        EXPECT_EQ(area.IsEmpty(), c.passes.empty()) << c.what;
    }
}

TEST(RedrawAreaTest, ManyFarApartRectanglesBecomeAFewPassesCoveringThemAll)
{
    std::vector<RECT> added;
    // A grid of three by three squares of 20 pixels, with gaps of 100 pixels across and 70 down.
    for (int i = 0; i < 9; ++i)
        added.push_back(RECT{(i % 3) * 120, (i / 3) * 90, (i % 3) * 120 + 20, (i / 3) * 90 + 20});
    RedrawArea area;
    for (const RECT& r : added)
        area.Add(r);
    EXPECT_LE(area.Size(), RedrawArea::MaxRects);
    for (const RECT& r : added) {
        bool covered = false;
        // A rectangle counts as covered only if a single pass contains it whole; two passes that
        // share it between them do not.
        for (const RECT& pass : area)
            covered = covered || screen_rect::Area(screen_rect::Intersect(pass, r)) == screen_rect::Area(r);
        EXPECT_TRUE(covered) << "(" << r.left << "," << r.top << ") is in no pass";
    }
}

}  // namespace
