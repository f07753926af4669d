// The controller's tick timer: it stops or sleeps, and a wake-up sets the
// next tick on the old beat, however long the stop and wherever within a
// period it ends; the tick that ends a sleep names the beats it left out.

#include "applet/TickTimer.h"

#include <gtest/gtest.h>

#include "platform/kernel/VirtualClock.h"
#include "platform/shell/MessageLoop.h"
#include "tests/platform/shell/CountingWindow.h"

namespace {

constexpr UINT_PTR kTick = 1;
constexpr UINT_PTR kWake = 2;

class TickTimerTest : public testing::Test {
protected:
    std::optional<DWORD> NextDelay() const { return pistevo::shell::MessageLoop::Instance().NextTimerDelay(); }

    pistevo::VirtualClock clock;
    CountingWindow window{WM_TIMER};
    TickTimer timer{kTick, kWake, 30};
};

TEST_F(TickTimerTest, RunsEveryPeriodUntilStopped)
{
    timer.Start(window.Handle());
    EXPECT_EQ(NextDelay(), 30u);
    clock.Advance(30);
    timer.Ticked(kTick);
    timer.Stop();
    EXPECT_TRUE(timer.Stopped());
    EXPECT_EQ(NextDelay(), std::nullopt) << "no timer while stopped";
    timer.Wake();
    EXPECT_FALSE(timer.Stopped());
    timer.Wake();
    EXPECT_EQ(NextDelay(), 30u) << "a second wake-up changes nothing";
}

struct WakeCase {
    DWORD stoppedFor;  // milliseconds since the last tick
    DWORD delay;       // to the next tick
};

class TickTimerWakeTest : public TickTimerTest, public testing::WithParamInterface<WakeCase> {};

TEST_P(TickTimerWakeTest, TheNextTickComesOnTheOldBeat)
{
    timer.Start(window.Handle());
    clock.Advance(30);
    timer.Ticked(kTick);
    timer.Stop();
    clock.Advance(GetParam().stoppedFor);
    EXPECT_EQ(timer.Wake().count, 0u);
    EXPECT_EQ(NextDelay(), GetParam().delay);

    // The wake-up's tick hands over to the periodic timer; a stop leaves out
    // only beats on which time changes nothing, none to make up for.
    clock.Advance(GetParam().delay);
    EXPECT_EQ(timer.Ticked(kWake).count, 0u);
    EXPECT_EQ(NextDelay(), 30u);
    pistevo::shell::MessageLoop::Instance().DispatchDueTimers();
    EXPECT_EQ(window.Count(), 0) << "nothing more is due at once";
}

// A wake-up exactly on a beat comes after that beat's tick would have run,
// so it waits for the next one.
INSTANTIATE_TEST_SUITE_P(Offsets, TickTimerWakeTest,
                         testing::Values(WakeCase{0, 30}, WakeCase{1, 29}, WakeCase{29, 1}, WakeCase{30, 30},
                                         WakeCase{31, 29}, WakeCase{95, 25}, WakeCase{86'400'000, 30},
                                         WakeCase{86'400'017, 13}));

struct SleepCase {
    DWORD milliseconds;  // asked for at the end of a tick
    DWORD delay;         // to the next tick; 30 where the ticks go on
    UINT leftOut;        // beats left out before it
};

class TickTimerSleepTest : public TickTimerTest, public testing::WithParamInterface<SleepCase> {};

// A sleep ends on the first beat at least that far off, at most 100 beats
// on, and that tick names the beats before it, from the one after the last
// tick.
TEST_P(TickTimerSleepTest, EndsOnTheFirstBeatAtLeastThatFarOff)
{
    timer.Start(window.Handle());
    clock.Advance(30);
    pistevo::shell::MessageLoop::Instance().DispatchDueTimers();
    timer.Ticked(kTick);
    const DWORD lastTick = GetTickCount();
    timer.SleepFor(GetParam().milliseconds);
    EXPECT_EQ(timer.Sleeping(), GetParam().leftOut > 0);
    EXPECT_EQ(NextDelay(), GetParam().delay);
    if (GetParam().leftOut == 0)
        return;

    clock.Advance(GetParam().delay);
    const TickTimer::LeftOut leftOut = timer.Ticked(kWake);
    EXPECT_EQ(leftOut.count, GetParam().leftOut);
    EXPECT_EQ(leftOut.first, lastTick + 30);
    EXPECT_FALSE(timer.Sleeping());
    EXPECT_EQ(NextDelay(), 30u) << "the beat goes on from the tick that ends the sleep";
}

INSTANTIATE_TEST_SUITE_P(Lengths, TickTimerSleepTest,
                         testing::Values(SleepCase{0, 30, 0}, SleepCase{29, 30, 0}, SleepCase{30, 30, 0},
                                         SleepCase{31, 60, 1}, SleepCase{60, 60, 1}, SleepCase{659, 660, 21},
                                         SleepCase{2160, 2160, 71}, SleepCase{0xFFFFFFFE, 3000, 99}));

struct WakeDuringSleepCase {
    DWORD sleep;      // milliseconds asked for
    DWORD wakeAfter;  // milliseconds after the last tick
    DWORD delay;      // from then to the next tick
    UINT leftOut;     // beats before it, all past
};

class TickTimerWakeDuringSleepTest : public TickTimerTest, public testing::WithParamInterface<WakeDuringSleepCase> {};

// A wake-up during a sleep brings the next tick to the next beat, unless
// the sleep ends sooner (or on it, or is due already). It gives the beats
// left out before that tick, which have all passed, so that they are made up
// for before whatever woke the tick; the tick then has none.
TEST_P(TickTimerWakeDuringSleepTest, BringsTheNextTickToTheNextBeat)
{
    timer.Start(window.Handle());
    clock.Advance(30);
    timer.Ticked(kTick);
    const DWORD lastTick = GetTickCount();
    timer.SleepFor(GetParam().sleep);
    clock.Advance(GetParam().wakeAfter);
    const TickTimer::LeftOut leftOut = timer.Wake();
    EXPECT_FALSE(timer.Sleeping());
    EXPECT_EQ(leftOut.count, GetParam().leftOut);
    if (leftOut.count > 0) {
        EXPECT_EQ(leftOut.first, lastTick + 30);
        EXPECT_LE(leftOut.first + (leftOut.count - 1) * 30, GetTickCount()) << "a beat to come";
    }
    EXPECT_EQ(timer.Wake().count, 0u) << "a second wake-up gives nothing";
    EXPECT_EQ(NextDelay(), GetParam().delay);
    clock.Advance(GetParam().delay);
    EXPECT_EQ(timer.Ticked(kWake).count, 0u);
    timer.Wake();
    EXPECT_EQ(NextDelay(), 30u) << "a wake-up while the tick runs changes nothing";
}

INSTANTIATE_TEST_SUITE_P(Offsets, TickTimerWakeDuringSleepTest,
                         testing::Values(WakeDuringSleepCase{600, 0, 30, 0}, WakeDuringSleepCase{600, 1, 29, 0},
                                         WakeDuringSleepCase{600, 30, 30, 1}, WakeDuringSleepCase{600, 95, 25, 3},
                                         WakeDuringSleepCase{60, 30, 30, 1}, WakeDuringSleepCase{60, 45, 15, 1},
                                         WakeDuringSleepCase{60, 60, 0, 1}));

}  // namespace
