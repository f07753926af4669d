/*
 * Checks what a CLCDBase stores for its geometry, flags and colours, and how its setters and
 * getters depend on one another. One derived class gives the tests a direct view of stored fields;
 * the other logs calls to the virtual forms and passes them on to the base. Each test builds its
 * own object, so nothing carries over between them.
 */
#include "lcd/objects/CLCDBase.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Exposes the stored fields, so that the tests see what a setter stored and not
// only what the matching getter answers.
class Probe : public CLCDBase {
public:
    using CLCDBase::SetLogicalSize;
    using CLCDBase::SetOrigin;
    using CLCDBase::SetSize;
    BOOL Inverted() const { return inverted; }
    COLORREF Background() const { return backgroundColor; }
    COLORREF Foreground() const { return foregroundColor; }
};

TEST(CLCDBase, StartsWithTheDocumentedDefaults)
{
    Probe object;
    EXPECT_EQ(object.GetOrigin().x, 0);
    EXPECT_EQ(object.GetOrigin().y, 0);
    EXPECT_EQ(object.GetWidth(), 0);
    EXPECT_EQ(object.GetHeight(), 0);
    EXPECT_EQ(object.GetLogicalOrigin().x, 0);
    EXPECT_EQ(object.GetLogicalSize().cx, 0);
    EXPECT_TRUE(object.IsVisible());
    EXPECT_FALSE(object.Inverted());
    EXPECT_EQ(object.GetBackgroundMode(), 1);
    EXPECT_EQ(object.GetObjectType(), 4);
    EXPECT_EQ(object.Background(), 0x00000000u);
    EXPECT_EQ(object.Foreground(), 0x00FFFFFFu);
    EXPECT_EQ(object.Initialize(), S_OK);
}

TEST(CLCDBase, SetSizeAlsoSetsTheLogicalSizeButNotTheOtherWayRound)
{
    Probe object;
    object.SetSize(30, 12);
    EXPECT_EQ(object.GetWidth(), 30);
    EXPECT_EQ(object.GetHeight(), 12);
    EXPECT_EQ(object.GetLogicalSize().cx, 30);
    EXPECT_EQ(object.GetLogicalSize().cy, 12);

    // 200 lies above the width and 7 below the height, so a size that stays 30 x 12 was neither
    // stretched nor clamped to the logical size.
    object.SetLogicalSize(200, 7);
    EXPECT_EQ(object.GetLogicalSize().cx, 200);
    EXPECT_EQ(object.GetLogicalSize().cy, 7);
    EXPECT_EQ(object.GetWidth(), 30);
    EXPECT_EQ(object.GetHeight(), 12);
}

TEST(CLCDBase, GettersReturnReferencesToTheStoredValues)
{
    Probe object;
    object.GetOrigin().x = 9;
    object.GetLogicalOrigin().y = -3;
    // Writing through the reference runs no setter, so the copy that SetSize makes into the
    // logical size does not happen: the width becomes 5 while the logical width stays 0.
    object.GetSize().cx = 5;
    EXPECT_EQ(object.GetOrigin().x, 9);
    EXPECT_EQ(object.GetLogicalOrigin().y, -3);
    EXPECT_EQ(object.GetWidth(), 5);
    EXPECT_EQ(object.GetLogicalSize().cx, 0) << "writing through the reference is not SetSize";
}

TEST(CLCDBase, PropertySettersStoreTheirValues)
{
    Probe object;
    // None of the values set here is a default from the first test, so a setter that did nothing
    // would be caught.
    object.SetOrigin(POINT{-4, 17});
    object.SetLogicalOrigin(POINT{2, -5});
    object.SetVisible(FALSE);
    object.SetInverted(TRUE);
    object.SetBackgroundMode(2);
    object.SetObjectType(5);
    object.SetForegroundColor(0x00123456);
    object.SetBackgroundColor(0x00654321);
    EXPECT_EQ(object.GetOrigin().x, -4);
    EXPECT_EQ(object.GetOrigin().y, 17);
    EXPECT_EQ(object.GetLogicalOrigin().x, 2);
    EXPECT_EQ(object.GetLogicalOrigin().y, -5);
    EXPECT_FALSE(object.IsVisible());
    EXPECT_TRUE(object.Inverted());
    EXPECT_EQ(object.GetBackgroundMode(), 2);
    EXPECT_EQ(object.GetObjectType(), 5);
    EXPECT_EQ(object.Foreground(), 0x00123456u);
    EXPECT_EQ(object.Background(), 0x00654321u);
}

// A derived class that overrides only the POINT and SIZE forms still sees the
// (int, int) forms, and GetWidth/GetHeight read the size through its GetSize.
class Recorder : public CLCDBase {
public:
    using CLCDBase::SetLogicalSize;
    using CLCDBase::SetOrigin;
    using CLCDBase::SetSize;
    // Declaring this override hides the base's other SetOrigin overloads from name lookup; the
    // using declarations above bring the (int, int) forms back. The overrides log first and then
    // forward, so the log shows the order in which the calls began.
    void SetOrigin(POINT point) override
    {
        calls.push_back("origin");
        CLCDBase::SetOrigin(point);
    }
    void SetSize(const SIZE& newSize) override
    {
        calls.push_back("size");
        // The qualified call itself is not virtual, but the base then sets the logical size
        // through the virtual form, which lands in the override below.
        CLCDBase::SetSize(newSize);
    }
    void SetLogicalSize(const SIZE& newSize) override
    {
        calls.push_back("logical");
        CLCDBase::SetLogicalSize(newSize);
    }
    SIZE& GetSize() override
    {
        calls.push_back("get");
        return CLCDBase::GetSize();
    }
    std::vector<const char*> calls;
};

TEST(CLCDBase, IntegerFormsGoThroughTheVirtualPointAndSizeForms)
{
    Recorder object;
    object.SetOrigin(3, 4);
    object.SetSize(10, 20);
    EXPECT_EQ(object.GetWidth(), 10);
    EXPECT_EQ(object.GetHeight(), 20);
    // SetOrigin(3, 4) gives "origin"; SetSize(10, 20) gives "size" and, from inside the base,
    // "logical"; GetWidth and GetHeight give one "get" each.
    const std::vector<const char*> expected{"origin", "size", "logical", "get", "get"};
    // The sizes must match before the loop, which indexes both lists. The loop compares the
    // characters, since equal literals need not share an address.
    ASSERT_EQ(object.calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_STREQ(object.calls[i], expected[i]) << "call " << i;
    EXPECT_EQ(object.GetOrigin().x, 3);
    EXPECT_EQ(object.GetOrigin().y, 4);
    EXPECT_EQ(object.GetLogicalSize().cy, 20);
}

}  // namespace
