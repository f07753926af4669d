#pragma once
// The one clock behind GetTickCount and Sleep. The system clock is installed by
// default; a test (or an offline renderer) installs a VirtualClock for as long
// as it lives, so that time moves only when it is told to.

#include <atomic>

#include "platform/win32/types.h"

namespace pistevo {

class Clock {
public:
    virtual ~Clock() = default;

    // Milliseconds, 32 bits, wrapping.
    virtual DWORD TickCount() = 0;
    virtual void Sleep(DWORD milliseconds) = 0;

    // The clock that GetTickCount and Sleep use now.
    static Clock& Current();

protected:
    // Makes `clock` the current clock and returns the one it replaces.
    static Clock* Install(Clock* clock);

private:
    static std::atomic<Clock*> current;
};

}  // namespace pistevo
