#pragma once
// The controller's periodic tick, which can stop while the LCDs are settled
// (nothing on them can change until the service reports something or the
// pages are changed) and start again on the tick it would have come on had
// it never stopped: a press that wakes it is seen on the same tick, and its
// frame reaches the keyboard when it would have, as with a tick that never
// stops. A still page then costs no wake-ups at all.
//
// The window gets WM_TIMER with the tick's id, or once with the wake-up's id
// for the first tick after a stop. User-interface thread only.

#include "platform/win32.h"

class TickTimer {
public:
    TickTimer(UINT_PTR tickId, UINT_PTR wakeId, UINT periodMilliseconds);

    void Start(HWND window);
    // At the start of every tick, with the WM_TIMER's id.
    void Ticked(UINT_PTR id);
    // No more ticks until Wake.
    void Stop();
    // Sets the next tick after a Stop on the old beat: the first beat after
    // now, at most one period away. Does nothing while the tick runs.
    void Wake();
    bool Stopped() const { return m_stopped; }

private:
    HWND m_window = nullptr;
    UINT_PTR m_tickId;
    UINT_PTR m_wakeId;
    UINT m_period;
    DWORD m_lastTick = 0;
    bool m_stopped = false;
};
