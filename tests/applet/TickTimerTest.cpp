// The controller's tick timer: it stops, and a wake-up sets the next tick on
// the old beat, however long the stop and wherever within a period it ends.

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
    timer.Wake();
    EXPECT_EQ(NextDelay(), GetParam().delay);

    // The wake-up's tick hands over to the periodic timer.
    clock.Advance(GetParam().delay);
    timer.Ticked(kWake);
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

}  // namespace
