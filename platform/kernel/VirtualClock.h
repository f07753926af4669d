#pragma once
// A clock that moves only when told to: by Sleep, Advance or Set. It becomes the
// current clock when constructed and gives the previous one back when
// destroyed, so clocks nest like scopes. It starts at 1,000,000 ms unless
// given another start; any tick, 0 included, is a valid start.

#include <atomic>

#include "platform/kernel/Clock.h"

namespace pistevo {

class VirtualClock final : public Clock {
public:
    static constexpr DWORD kDefaultStart = 1'000'000;

    explicit VirtualClock(DWORD start = kDefaultStart);
    ~VirtualClock() override;
    VirtualClock(const VirtualClock&) = delete;
    VirtualClock& operator=(const VirtualClock&) = delete;

    DWORD TickCount() override;
    // Returns at once, the clock advanced by the time asked for.
    void Sleep(DWORD milliseconds) override;

    void Advance(DWORD milliseconds);
    void Set(DWORD tick);

private:
    std::atomic<DWORD> tick;
    Clock* previous;
};

}  // namespace pistevo
