/*
 * Checks mutual exclusion, re-entry and the interlocked counters with real threads. The contended
 * tests run kThreads workers for kRounds rounds each and compare the total after joining them,
 * since the result is exact only once the workers are done. The re-entry test instead holds the
 * section on the test thread and watches whether a second thread gets in.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/win32.h"

namespace {

constexpr int kThreads = 4;
constexpr int kRounds = 20'000;

TEST(CriticalSection, KeepsOtherThreadsOutWhileHeld)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    // A non-atomic read-modify-write that loses updates unless the section
    // serialises it (and that ThreadSanitizer reports as a race otherwise).
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                EnterCriticalSection(&section);
                const long seen = counter;
                // Yielding between the read and the write invites another thread into the gap, so
                // a section that fails to exclude would very likely lose updates.
                std::this_thread::yield();
                counter = seen + 1;
                LeaveCriticalSection(&section);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // Deleted only after the joins, when no thread can still be using it.
    DeleteCriticalSection(&section);
    EXPECT_EQ(counter, long{kThreads} * kRounds);
}

TEST(CriticalSection, IsReentrantForItsOwner)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EnterCriticalSection(&section);  // would deadlock on a plain mutex

    // Atomic because the test thread reads it while the other thread may be writing it.
    std::atomic<bool> otherGotIn = false;
    std::thread other([&] {
        EnterCriticalSection(&section);
        otherGotIn = true;
        LeaveCriticalSection(&section);
    });
    LeaveCriticalSection(&section);
    // Still held once: give the other thread time to get in if it could.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(otherGotIn) << "one leave released a section entered twice";
    // The second leave balances the second enter and lets the other thread through; joining it
    // before the next check makes that result certain.
    LeaveCriticalSection(&section);
    other.join();
    EXPECT_TRUE(otherGotIn);
    DeleteCriticalSection(&section);
}

TEST(Interlocked, CountsEveryIncrementAndDecrementAcrossThreads)
{
    volatile LONG count = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                InterlockedIncrement(&count);
                InterlockedIncrement(&count);
                // Two up and one down leave +1 a round, so 4 threads of 20,000 rounds end at
                // 80,000.
                InterlockedDecrement(&count);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(count, kThreads * kRounds);
}

TEST(Interlocked, ReturnsTheNewValue)
{
    volatile LONG count = 0;
    EXPECT_EQ(InterlockedIncrement(&count), 1);
    EXPECT_EQ(InterlockedIncrement(&count), 2);
    EXPECT_EQ(InterlockedDecrement(&count), 1);
    EXPECT_EQ(InterlockedDecrement(&count), 0);
    EXPECT_EQ(InterlockedDecrement(&count), -1);
}

}  // namespace
