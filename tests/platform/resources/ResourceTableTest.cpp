/*
 * Checks resource lookup by module, id and type, and the bytes that come back, against fixture
 * files and a second module's resources. A lookup starts with FindResourceW, whose handle then
 * goes to SizeofResource and LoadResource, and LockResource turns the loaded resource into a
 * pointer. The tests cover types given as names and as numbers, lookups that must miss, and the
 * empty resource, which is found but has size zero.
 */
#include <gtest/gtest.h>

#include "tests/platform/resources/Fixtures.h"

#include <cstring>

namespace {

std::vector<uint8_t> Bytes(HMODULE module, HRSRC resource)
{
    const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(module, resource)));
    const DWORD size = SizeofResource(module, resource);
    // A null pointer gives an empty vector, so a resource that cannot be loaded fails the
    // comparison with its fixture instead of crashing the test.
    return data == nullptr ? std::vector<uint8_t>{} : std::vector<uint8_t>(data, data + size);
}

TEST(ResourceTable, HoldsTheManifestsFilesByteForByte)
{
    HRSRC png = FindResourceW(TestResources(), MAKEINTRESOURCEW(8), u"PNG");
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(Bytes(TestResources(), png), ReadFixture("gamma-one.png"));
    HRSRC icon = FindResourceW(TestResources(), MAKEINTRESOURCEW(7), RT_GROUP_ICON);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(Bytes(TestResources(), icon), ReadFixture("two-sizes.ico"));
    HRSRC numbered = FindResourceW(TestResources(), MAKEINTRESOURCEW(10), MAKEINTRESOURCEW(300));
    EXPECT_EQ(Bytes(TestResources(), numbered), ReadFixture("palette-trns.png"));
}

TEST(ResourceTable, NamedTypesMatchWithoutRegardToCase)
{
    EXPECT_NE(FindResourceW(TestResources(), MAKEINTRESOURCEW(8), u"png"), nullptr);
    EXPECT_NE(FindResourceW(TestResources(), MAKEINTRESOURCEW(9), u"DATA"), nullptr);
}

TEST(ResourceTable, FindsNothingForAnotherIdTypeNameOrModule)
{
    // Id 147 exists as a PNG in AppletPictures, as the last check of this test shows, so this miss
    // proves that modules do not share their ids.
    EXPECT_EQ(FindResourceW(TestResources(), MAKEINTRESOURCEW(147), u"PNG"), nullptr);
    EXPECT_EQ(FindResourceW(TestResources(), MAKEINTRESOURCEW(8), u"PNGX"), nullptr);
    EXPECT_EQ(FindResourceW(TestResources(), MAKEINTRESOURCEW(8), RT_GROUP_ICON), nullptr);
    EXPECT_EQ(FindResourceW(TestResources(), MAKEINTRESOURCEW(7), u"ICON"), nullptr);  // a standard type is not a name
    EXPECT_EQ(FindResourceW(TestResources(), u"name", u"PNG"), nullptr);
    EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(8), u"PNG"), nullptr);
    EXPECT_NE(FindResourceW(AppletPictures(), MAKEINTRESOURCEW(147), u"PNG"), nullptr);
}

TEST(ResourceTable, AnEmptyFileIsAResourceOfSizeZero)
{
    HRSRC empty = FindResourceW(TestResources(), MAKEINTRESOURCEW(9), u"Data");
    // An empty resource still has a handle. Size 0 alone would not tell it from a missing one,
    // because the null handle below gives 0 as well.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SizeofResource(TestResources(), empty), 0u);
    EXPECT_EQ(SizeofResource(TestResources(), nullptr), 0u);
    EXPECT_EQ(LockResource(LoadResource(TestResources(), nullptr)), nullptr);
}

}  // namespace
