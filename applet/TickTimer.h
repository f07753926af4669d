#pragma once
// The controller's periodic tick, which can leave out beats on which nothing
// on the LCDs can change: it stops while nothing can until the service
// reports something or the pages are changed, and sleeps while only time can
// change something, until the first beat on which it can. It starts again on
// the beat it would have come on had it never stopped: a press that wakes it
// is seen on the same tick, and its frame reaches the keyboard when it would
// have, as with a tick that never stops. A still page then costs no wake-ups
// at all, and a scrolling one only those of the beats on which it moves.
//
// The window gets WM_TIMER with the tick's id, or once with the wake-up's id
// for the first tick after a stop or a sleep. User-interface thread only.

#include "platform/win32.h"

class TickTimer {
public:
    // The beats a sleep left out before the tick that ends it: `count`
    // beats, the first at tick count `first`, one period apart.
    struct LeftOut {
        DWORD first = 0;
        UINT count = 0;
    };
    // The longest sleep, in beats, so that the tick that ends one has few
    // beats to make up for.
    static constexpr UINT kLongestSleep = 100;

    TickTimer(UINT_PTR tickId, UINT_PTR wakeId, UINT periodMilliseconds);

    void Start(HWND window);
    // At the start of every tick, with the WM_TIMER's id: the beats that the
    // sleep this tick ends left out (none after a Stop, which leaves out
    // only beats on which time changes nothing).
    LeftOut Ticked(UINT_PTR id);
    // No more ticks until Wake.
    void Stop();
    // At the end of a tick: no ticks on the beats before the first that is
    // at least `milliseconds` after now (at most kLongestSleep beats on),
    // which ticks unless Wake brings a tick sooner. Within one period it
    // changes nothing.
    void SleepFor(DWORD milliseconds);
    // Sets the next tick after a Stop or during a sleep on the old beat: the
    // first beat after now, at most one period away, or the sleep's own end
    // where that comes first. Gives the beats the sleep left out before it,
    // which are all past: whatever woke the tick comes after them, and the
    // tick then has none to make up for. Does nothing while the tick runs.
    LeftOut Wake();
    bool Stopped() const { return m_state == State::Stopped; }
    bool Sleeping() const { return m_state == State::Sleeping; }

private:
    enum class State { Running, Stopped, Sleeping };

    // Sets the wake-up for the beat `beats` periods after the last tick.
    void WakeOnBeat(DWORD beats);

    HWND m_window = nullptr;
    UINT_PTR m_tickId;
    UINT_PTR m_wakeId;
    UINT m_period;
    DWORD m_lastTick = 0;
    State m_state = State::Running;
    // The beat the wake-up is set for, in periods after the last tick, and
    // whether the beats before it are to be made up for (a sleep's are).
    DWORD m_wakeBeat = 0;
    bool m_makeUp = false;
};
