#pragma once
// The real clock: a monotonic millisecond count (never stepped by changes of
// the wall-clock time), truncated to 32 bits, and a real sleep.

#include "platform/kernel/Clock.h"

namespace pistevo {

class SystemClock final : public Clock {
public:
    DWORD TickCount() override;
    void Sleep(DWORD milliseconds) override;

    static SystemClock& Instance();
};

}  // namespace pistevo
