#include "platform/kernel/Clock.h"

#include "platform/kernel/SystemClock.h"
#include "platform/win32/kernel.h"

namespace pistevo {

// Null until a clock is installed: the system clock is then the current one.
std::atomic<Clock*> Clock::current{nullptr};

Clock& Clock::Current()
{
    Clock* clock = current.load(std::memory_order_acquire);
    return clock ? *clock : SystemClock::Instance();
}

Clock* Clock::Install(Clock* clock)
{
    return current.exchange(clock, std::memory_order_acq_rel);
}

}  // namespace pistevo

DWORD GetTickCount()
{
    return pistevo::Clock::Current().TickCount();
}

void Sleep(DWORD milliseconds)
{
    pistevo::Clock::Current().Sleep(milliseconds);
}
