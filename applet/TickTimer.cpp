#include "applet/TickTimer.h"

TickTimer::TickTimer(UINT_PTR tickId, UINT_PTR wakeId, UINT periodMilliseconds)
    : tickId(tickId), wakeId(wakeId), period(periodMilliseconds)
{
}

void TickTimer::Start(HWND target)
{
    window = target;
    lastTick = GetTickCount();
    stopped = false;
    SetTimer(window, tickId, period, nullptr);
}

void TickTimer::Ticked(UINT_PTR id)
{
    lastTick = GetTickCount();
    if (id == wakeId) {
        // The beat goes on from this tick.
        KillTimer(window, wakeId);
        SetTimer(window, tickId, period, nullptr);
    }
}

void TickTimer::Stop()
{
    if (stopped || window == nullptr) {
        return;
    }
    KillTimer(window, tickId);
    stopped = true;
}

void TickTimer::Wake()
{
    if (!stopped) {
        return;
    }
    stopped = false;
    // A wake-up that comes exactly on a beat comes after that beat's tick,
    // as it would have had the tick gone on: it is seen on the next one.
    const DWORD sinceLast = GetTickCount() - lastTick;
    SetTimer(window, wakeId, period - sinceLast % period, nullptr);
}
