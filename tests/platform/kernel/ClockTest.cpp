#include <gtest/gtest.h>

#include "platform/kernel/VirtualClock.h"
#include "platform/win32.h"

namespace {

using pistevo::VirtualClock;

TEST(VirtualClock, StartsAtOneMillionAndMovesOnlyWhenTold)
{
    VirtualClock clock;
    EXPECT_EQ(GetTickCount(), 1'000'000u);
    EXPECT_EQ(GetTickCount(), 1'000'000u);
    Sleep(30);
    EXPECT_EQ(GetTickCount(), 1'000'030u);
    clock.Advance(5);
    EXPECT_EQ(GetTickCount(), 1'000'035u);
    clock.Set(42);
    EXPECT_EQ(GetTickCount(), 42u);
}

TEST(VirtualClock, WrapsAt32Bits)
{
    VirtualClock clock(0xFFFFFFF0u);
    const DWORD before = GetTickCount();
    Sleep(0x20);
    EXPECT_EQ(GetTickCount(), 0x10u);
    EXPECT_EQ(GetTickCount() - before, 0x20u) << "unsigned difference stays right across the wrap";
}

TEST(VirtualClock, NestedClocksRestoreTheOuterOne)
{
    VirtualClock outer(100);
    {
        VirtualClock inner(5000);
        Sleep(10);
        EXPECT_EQ(GetTickCount(), 5010u);
    }
    EXPECT_EQ(GetTickCount(), 100u) << "the inner clock's sleep does not move the outer clock";
}

TEST(SystemClock, IsBackAfterTheVirtualClockAndSleepsAtLeastTheTimeAsked)
{
    {
        VirtualClock clock(7);
    }
    const DWORD before = GetTickCount();
    Sleep(20);
    const DWORD slept = GetTickCount() - before;
    // Only the lower bound is behaviour; how much longer the sleep takes is the
    // scheduler's business.
    EXPECT_GE(slept, 19u);  // the two readings may each be truncated by up to 1 ms
    EXPECT_LT(slept, 60'000u) << "not the virtual clock's value";
}

}  // namespace
