// The per-keyboard soft-button words: a keyboard's word replaces only its own,
// the latch sees the buttons held anywhere, an unplugged keyboard holds
// nothing, and a keyboard opened again under a new handle keeps what it held.

#include "lcd/facade/SoftButtonWords.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

constexpr int kMono = 7;
constexpr int kColor = 9;
constexpr SoftButtonWords::Keyboard kMonoOpen{kMono, false};
constexpr SoftButtonWords::Keyboard kColorOpen{kColor, false};
constexpr SoftButtonWords::Keyboard kUnplugged{-1, false};
constexpr SoftButtonWords::Keyboard kAwaitingReopen{-1, true};

DWORD Held(SoftButtonWords& words, SoftButtonWords::Keyboard mono, SoftButtonWords::Keyboard color)
{
    return words.Latch(mono, color).held;
}

TEST(SoftButtonWords, StartsWithNothingHeld)
{
    SoftButtonWords words;
    const SoftButtonWords::Latched latched = words.Latch(kMonoOpen, kColorOpen);
    EXPECT_EQ(latched.held, 0u);
    EXPECT_EQ(latched.carried, 0u);
}

TEST(SoftButtonWords, NewestWordOfADeviceReplacesItsOwnOnly)
{
    SoftButtonWords words;
    words.Store(kMono, 0x1);
    words.Store(kColor, 0x200);
    words.Store(kMono, 0x8);
    EXPECT_EQ(Held(words, kMonoOpen, kColorOpen), 0x208u);

    // A release on the monochrome keyboard leaves the colour button held.
    words.Store(kMono, 0);
    EXPECT_EQ(Held(words, kMonoOpen, kColorOpen), 0x200u);
}

TEST(SoftButtonWords, UnpluggedKeyboardsHoldAndCarryNothing)
{
    SoftButtonWords words;
    words.Store(kMono, 0x4);
    words.Store(kColor, 0x100);
    ASSERT_EQ(Held(words, kMonoOpen, kColorOpen), 0x104u);
    const SoftButtonWords::Latched unplugged = words.Latch(kUnplugged, kColorOpen);
    EXPECT_EQ(unplugged.held, 0x100u);
    EXPECT_EQ(unplugged.carried, 0u);

    // A keyboard that comes back reports afresh, under a new handle.
    EXPECT_EQ(Held(words, {kMono + 1, false}, kColorOpen), 0x100u) << "nothing held until it reports";
    words.Store(kMono + 1, 0x2);
    EXPECT_EQ(Held(words, {kMono + 1, false}, kColorOpen), 0x102u);
    EXPECT_EQ(Held(words, kUnplugged, kUnplugged), 0u);
}

struct ReopenStep {
    const char* what;
    SoftButtonWords::Keyboard mono;
    SoftButtonWords::Keyboard color;
    std::vector<std::pair<int, DWORD>> reports;  // stored before the latch
    DWORD held;
    DWORD carried;
};

// Reopens, over several passes (a lost connection) and within one (a failed
// send): a closed keyboard holds nothing but carries what it held; its new
// handle's report of those buttons keeps them carried, a release or a whole
// latch without a word ends the carry, and words under old handles are dropped.
TEST(SoftButtonWords, AReopenedKeyboardCarriesWhatItHeldUntilItsNewHandleSays)
{
    const ReopenStep steps[] = {
        {"both open and held", kMonoOpen, kColorOpen, {{kMono, 0x4}, {kColor, 0x200}}, 0x204, 0},
        {"connection lost", kAwaitingReopen, kAwaitingReopen, {}, 0, 0x204},
        {"still away", kAwaitingReopen, kAwaitingReopen, {{kMono, 0}}, 0, 0x204},
        {"reopened, no word yet", {20, false}, {21, false}, {}, 0, 0x204},
        {"the held words again", {20, false}, {21, false}, {{20, 0x4}, {21, 0x200}}, 0x204, 0x204},
        {"mono released", {20, false}, {21, false}, {{20, 0}}, 0x200, 0x200},
        {"colour reopened by a failed send, reported at once", {20, false}, {22, false}, {{22, 0x200}}, 0x200, 0x200},
        {"colour released", {20, false}, {22, false}, {{22, 0}}, 0, 0},
        {"mono pressed again", {20, false}, {22, false}, {{20, 0x4}}, 0x4, 0},
        {"mono lost", kAwaitingReopen, {22, false}, {}, 0, 0x4},
        {"mono reopened, released while away", {30, false}, {22, false}, {}, 0, 0x4},
        {"a whole latch without a word", {30, false}, {22, false}, {}, 0, 0},
    };
    SoftButtonWords words;
    for (const ReopenStep& step : steps) {
        for (const auto& [device, buttons] : step.reports) {
            words.Store(device, buttons);
        }
        const SoftButtonWords::Latched latched = words.Latch(step.mono, step.color);
        EXPECT_EQ(latched.held, step.held) << step.what;
        EXPECT_EQ(latched.carried, step.carried) << step.what;
    }
}

TEST(SoftButtonWords, WordsOfHandlesNoLongerOpenAreForgotten)
{
    SoftButtonWords words;
    words.Store(kMono, 0x1);
    ASSERT_EQ(Held(words, kMonoOpen, kColorOpen), 0x1u);
    words.Store(kMono, 0x8);  // reported just before the device reopened as 20
    EXPECT_EQ(Held(words, {20, false}, kColorOpen), 0u) << "the old handle's word does not count";
    EXPECT_EQ(Held(words, kMonoOpen, kColorOpen), 0u) << "and is gone once the handle is dropped";
}

// Quiet means that every later latch gives nothing while the keyboards stay
// as they are: no stored word holds a button, none is held or carried.
TEST(SoftButtonWords, IsQuietOnlyWhenNoLaterLatchCanGiveAButton)
{
    SoftButtonWords words;
    EXPECT_TRUE(words.IsQuiet()) << "fresh";
    words.Store(kColor, 0x200);
    EXPECT_FALSE(words.IsQuiet()) << "a word that holds a button";
    words.Latch(kMonoOpen, kColorOpen);
    words.Store(kColor, 0);
    EXPECT_FALSE(words.IsQuiet()) << "released, but the last latch held it";
    words.Latch(kMonoOpen, kColorOpen);
    EXPECT_TRUE(words.IsQuiet()) << "released and latched";

    words.Store(kMono, 0x4);
    words.Latch(kMonoOpen, kColorOpen);
    words.Latch(kAwaitingReopen, kColorOpen);
    EXPECT_FALSE(words.IsQuiet()) << "carried over a reopen";
    words.Latch({kMono + 1, false}, kColorOpen);
    EXPECT_FALSE(words.IsQuiet()) << "reopened: carried until a latch without a word";
    words.Latch({kMono + 1, false}, kColorOpen);
    EXPECT_TRUE(words.IsQuiet());
}

}  // namespace
