#include "applet/TickTimer.h"

#include <algorithm>

TickTimer::TickTimer(UINT_PTR tickId, UINT_PTR wakeId, UINT periodMilliseconds)
    : m_tickId(tickId), m_wakeId(wakeId), m_period(periodMilliseconds)
{
}

void TickTimer::Start(HWND target)
{
    m_window = target;
    m_lastTick = GetTickCount();
    m_state = State::Running;
    SetTimer(m_window, m_tickId, m_period, nullptr);
}

TickTimer::LeftOut TickTimer::Ticked(UINT_PTR id)
{
    LeftOut leftOut;
    if (id == m_wakeId) {
        if (m_makeUp) {
            leftOut = {m_lastTick + m_period, m_wakeBeat - 1};
        }
        // The beat goes on from this tick.
        KillTimer(m_window, m_wakeId);
        SetTimer(m_window, m_tickId, m_period, nullptr);
        m_makeUp = false;
    }
    m_lastTick = GetTickCount();
    m_state = State::Running;
    return leftOut;
}

void TickTimer::Stop()
{
    if (m_state != State::Running || m_window == nullptr) {
        return;
    }
    KillTimer(m_window, m_tickId);
    m_state = State::Stopped;
    m_makeUp = false;
}

void TickTimer::SleepFor(DWORD milliseconds)
{
    if (m_state != State::Running || m_window == nullptr) {
        return;
    }
    // The first beat at least `milliseconds` from now.
    const uint64_t fromLastTick = uint64_t{GetTickCount() - m_lastTick} + milliseconds;
    const uint64_t beat = std::min<uint64_t>((fromLastTick + m_period - 1) / m_period, kLongestSleep);
    if (beat <= 1) {
        return;
    }
    KillTimer(m_window, m_tickId);
    m_state = State::Sleeping;
    m_makeUp = true;
    WakeOnBeat(static_cast<DWORD>(beat));
}

TickTimer::LeftOut TickTimer::Wake()
{
    if (m_state == State::Running) {
        return {};
    }
    // A wake-up that comes exactly on a beat comes after that beat's tick,
    // as it would have had the tick gone on: it is seen on the next one.
    const DWORD nextBeat = (GetTickCount() - m_lastTick) / m_period + 1;
    const bool sleeping = m_state == State::Sleeping;
    m_state = State::Running;
    // A sleep's own end may be due already, its tick not yet run: it stays.
    if (!sleeping || m_wakeBeat > nextBeat) {
        WakeOnBeat(nextBeat);
    }
    if (!m_makeUp) {
        return {};
    }
    m_makeUp = false;
    return {m_lastTick + m_period, m_wakeBeat - 1};
}

void TickTimer::WakeOnBeat(DWORD beats)
{
    m_wakeBeat = beats;
    const DWORD due = m_lastTick + beats * m_period;
    SetTimer(m_window, m_wakeId, due - GetTickCount(), nullptr);
}
