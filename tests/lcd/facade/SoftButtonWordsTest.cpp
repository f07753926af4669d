// The per-keyboard soft-button words: a keyboard's word replaces only its own,
// the latch sees the buttons held anywhere, an unplugged keyboard holds
// nothing, and a keyboard opened again under a new handle keeps what it held.

#include "lcd/facade/SoftButtonWords.h"

#include <gtest/gtest.h>

namespace {

constexpr int kMono = 7;
constexpr int kColor = 9;
constexpr SoftButtonWords::Keyboard kMonoOpen{kMono, false};
constexpr SoftButtonWords::Keyboard kColorOpen{kColor, false};
constexpr SoftButtonWords::Keyboard kUnplugged{-1, false};
constexpr SoftButtonWords::Keyboard kAwaitingReopen{-1, true};

TEST(SoftButtonWords, StartsWithNothingHeld)
{
    SoftButtonWords words;
    EXPECT_EQ(words.Latch(kMonoOpen, kColorOpen), 0u);
}

TEST(SoftButtonWords, NewestWordOfADeviceReplacesItsOwnOnly)
{
    SoftButtonWords words;
    words.Store(kMono, 0x1);
    words.Store(kColor, 0x200);
    words.Store(kMono, 0x8);
    EXPECT_EQ(words.Latch(kMonoOpen, kColorOpen), 0x208u);

    // A release on the monochrome keyboard leaves the colour button held.
    words.Store(kMono, 0);
    EXPECT_EQ(words.Latch(kMonoOpen, kColorOpen), 0x200u);
}

TEST(SoftButtonWords, UnpluggedKeyboardsNoLongerHoldButtons)
{
    SoftButtonWords words;
    words.Store(kMono, 0x4);
    words.Store(kColor, 0x100);
    EXPECT_EQ(words.Latch(kUnplugged, kColorOpen), 0x100u);

    // A keyboard that comes back reports afresh, under a new handle.
    EXPECT_EQ(words.Latch({kMono + 1, false}, kColorOpen), 0x100u) << "nothing held until it reports";
    words.Store(kMono + 1, 0x2);
    EXPECT_EQ(words.Latch({kMono + 1, false}, kColorOpen), 0x102u);

    EXPECT_EQ(words.Latch(kUnplugged, kUnplugged), 0u);
}

// A reopen, in one pass (a failed send) or over several (a lost connection):
// the keyboard keeps its buttons until the new handle reports, and the held
// word that the service reports again under that handle is no new press.
TEST(SoftButtonWords, AReopenedKeyboardKeepsItsButtonsUnderItsNewHandle)
{
    SoftButtonWords words;
    words.Store(kMono, 0x4);
    words.Store(kColor, 0x200);
    ASSERT_EQ(words.Latch(kMonoOpen, kColorOpen), 0x204u);

    EXPECT_EQ(words.Latch(kAwaitingReopen, kAwaitingReopen), 0x204u) << "closed until the connection is back";
    EXPECT_EQ(words.Latch({20, false}, {21, false}), 0x204u) << "reopened, nothing reported yet";
    words.Store(kMono, 0);  // late, under the old handle
    words.Store(20, 0x4);
    words.Store(21, 0x200);
    EXPECT_EQ(words.Latch({20, false}, {21, false}), 0x204u);

    words.Store(20, 0);
    EXPECT_EQ(words.Latch({20, false}, {21, false}), 0x200u) << "a release under the new handle";
    words.Store(21, 0);
    EXPECT_EQ(words.Latch({20, false}, {21, false}), 0u);
}

TEST(SoftButtonWords, WordsOfHandlesNoLongerOpenAreForgotten)
{
    SoftButtonWords words;
    words.Store(kMono, 0x1);
    ASSERT_EQ(words.Latch(kMonoOpen, kColorOpen), 0x1u);
    words.Store(kMono, 0x8);  // reported just before the device reopened as 20
    EXPECT_EQ(words.Latch({20, false}, kColorOpen), 0x1u) << "the old handle's word no longer counts";
    EXPECT_EQ(words.Latch({kMono, false}, kColorOpen), 0x1u) << "and is gone once the handle is dropped";
}

}  // namespace
