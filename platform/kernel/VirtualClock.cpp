/*
 * Keeps a settable tick count in an atomic and swaps itself in and out as the current clock
 * through Install.
 */
#include "platform/kernel/VirtualClock.h"

#include <cassert>

namespace pistevo {

VirtualClock::VirtualClock(DWORD start) : tick(start), previous(Install(this)) {}

VirtualClock::~VirtualClock()
{
    // Install returns the clock it replaces: if A was installed before B, B must go first.
    [[maybe_unused]] Clock* removed = Install(previous);
    assert(removed == this && "virtual clocks must be removed in the reverse order of their installation");
}

DWORD VirtualClock::TickCount()
{
    return tick.load();
}

void VirtualClock::Sleep(DWORD milliseconds)
{
    Advance(milliseconds);
}

void VirtualClock::Advance(DWORD milliseconds)
{
    tick.fetch_add(milliseconds);  // unsigned: wraps like the real count
}

void VirtualClock::Set(DWORD value)
{
    tick.store(value);
}

}  // namespace pistevo
