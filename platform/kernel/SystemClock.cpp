#include "platform/kernel/SystemClock.h"

#include <sched.h>
#include <cerrno>
#include <ctime>

namespace pistevo {

DWORD SystemClock::TickCount()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const auto milliseconds =
        static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1'000'000u;
    return static_cast<DWORD>(milliseconds);
}

void SystemClock::Sleep(DWORD milliseconds)
{
    if (milliseconds == 0) {
        sched_yield();  // Sleep(0) gives the rest of the time slice away
        return;
    }
    timespec left{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1'000'000L};
    // A signal handler cuts nanosleep short; sleep on for what is left.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

SystemClock& SystemClock::Instance()
{
    static SystemClock clock;
    return clock;
}

}  // namespace pistevo
