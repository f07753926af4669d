/*
 * Checks how a CLCDCollection draws and updates the objects added to it. Probe children record
 * their calls and paint white, and the tests then read the count and bounds of the white pixels.
 * Drawing prepares and then draws a visible child inside its own rectangle, while updates also
 * reach hidden ones. The collection does not delete its children.
 */
#include "lcd/objects/CLCDCollection.h"

#include <gtest/gtest.h>

#include "tests/lcd/objects/DrawProbe.h"

namespace pistevo::test {
namespace {

TEST(CLCDCollection, ChildOriginsAreDeviceUnitsAndTheCollectionOriginIsNotAdded)
{
    MonoFrame frame;
    CLCDCollection collection;
    // Were this origin added, the child would land at (55, 16) and not at (5, 6).
    collection.SetOrigin(50, 10);
    Probe child;
    child.SetOrigin(5, 6);
    child.SetSize(3, 2);
    collection.AddObject(&child);
    collection.OnDraw(frame.surface);

    const WhiteArea white = WhitePixels(frame.surface);
    EXPECT_EQ(white.count, 6);
    EXPECT_EQ(white.bounds, (RECT{5, 6, 8, 8}));
    EXPECT_EQ(child.calls, (std::vector<std::string>{"prepare", "draw"}));
}

TEST(CLCDCollection, ClipsWithTheLogicalOriginAndRestoresTheViewport)
{
    MonoFrame frame;
    CLCDCollection collection;
    // The probe paints 6 x 1 from its own zero point, which lies at (20 - 4, 3 + 1) = (16, 4), so
    // the paint spans x 16 to 22. The child's rectangle starts at x 20 and cuts it to 20 to 22.
    Probe child(RECT{0, 0, 6, 1});
    child.SetOrigin(20, 3);
    child.SetSize(4, 4);
    child.SetLogicalOrigin(-4, 1);
    collection.AddObject(&child);
    collection.OnDraw(frame.surface);

    EXPECT_EQ(WhitePixels(frame.surface).bounds, (RECT{20, 4, 22, 5}));
    // Starting from -1 keeps a failed query from passing as a restored viewport.
    POINT viewport{-1, -1};
    GetViewportOrgEx(frame.surface.GetHDC(), &viewport);
    EXPECT_EQ(viewport.x, 0);
    EXPECT_EQ(viewport.y, 0);
}

TEST(CLCDCollection, InvisibleCollectionsAndChildrenDrawNothing)
{
    MonoFrame frame;
    CLCDCollection collection;
    Probe hidden;
    hidden.SetSize(4, 4);
    hidden.SetVisible(FALSE);
    Probe shown;
    shown.SetOrigin(10, 0);
    shown.SetSize(4, 4);
    collection.AddObject(&hidden);
    collection.AddObject(&shown);

    collection.SetVisible(FALSE);
    collection.OnDraw(frame.surface);
    EXPECT_EQ(WhitePixels(frame.surface).count, 0);
    EXPECT_TRUE(shown.calls.empty());

    collection.SetVisible(TRUE);
    collection.OnDraw(frame.surface);
    EXPECT_TRUE(hidden.calls.empty()) << "an invisible child is not even prepared";
    // The hidden child sits at (0, 0); had it been drawn, the bounds would start at 0 and not at
    // 10.
    EXPECT_EQ(WhitePixels(frame.surface).bounds, (RECT{10, 0, 14, 4}));
}

TEST(CLCDCollection, UpdateReachesEveryChildInOrderVisibleOrNot)
{
    std::vector<int> order;
    struct Tracker : CLCDBase {
        Tracker(std::vector<int>& log, int id) : log(log), id(id) {}
        // Packs child and tick into one number, so that a single comparison checks both as well as
        // the order: child 2 at tick 7 logs 2007.
        void OnUpdate(DWORD tick) override { log.push_back(id * 1000 + static_cast<int>(tick)); }
        std::vector<int>& log;
        int id;
    };
    Tracker a(order, 1);
    Tracker b(order, 2);
    b.SetVisible(FALSE);
    CLCDCollection collection;
    collection.SetVisible(FALSE);
    EXPECT_TRUE(collection.AddObject(&a));
    EXPECT_TRUE(collection.AddObject(&b));
    collection.OnUpdate(7);
    EXPECT_EQ(order, (std::vector<int>{1007, 2007}));
}

TEST(CLCDCollection, DestroyingTheCollectionLeavesTheChildrenAlive)
{
    auto* child = new Probe;
    {
        CLCDCollection collection;
        collection.AddObject(child);
    }
    child->SetOrigin(1, 1);  // still a live object: ASan would report a use after free
    EXPECT_EQ(child->GetOrigin().x, 1);
    delete child;
}

}  // namespace
}  // namespace pistevo::test
