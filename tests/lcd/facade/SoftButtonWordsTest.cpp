// The per-device soft-button words: a keyboard's word replaces only its own,
// and the latch sees the buttons held anywhere.

#include "lcd/facade/SoftButtonWords.h"

#include <gtest/gtest.h>

namespace {

constexpr int kMono = 7;
constexpr int kColor = 9;

TEST(SoftButtonWords, StartsWithNothingHeld)
{
    SoftButtonWords words;
    EXPECT_EQ(words.Union(), 0u);
}

TEST(SoftButtonWords, NewestWordOfADeviceReplacesItsOwnOnly)
{
    SoftButtonWords words;
    words.Store(kMono, 0x1);
    words.Store(kColor, 0x200);
    words.Store(kMono, 0x8);
    EXPECT_EQ(words.Union(), 0x208u);

    // A release on the monochrome keyboard leaves the colour button held.
    words.Store(kMono, 0);
    EXPECT_EQ(words.Union(), 0x200u);
}

TEST(SoftButtonWords, ClosedDevicesNoLongerHoldButtons)
{
    SoftButtonWords words;
    words.Store(kMono, 0x4);
    words.Store(kColor, 0x100);

    words.RetainOnly(-1, kColor);
    EXPECT_EQ(words.Union(), 0x100u);

    // A device that comes back reports afresh.
    words.Store(kMono, 0x2);
    EXPECT_EQ(words.Union(), 0x102u);

    words.RetainOnly(-1, -1);
    EXPECT_EQ(words.Union(), 0u);
}

}  // namespace
