#include "applet/TickTimer.h"

TickTimer::TickTimer(UINT_PTR tickId, UINT_PTR wakeId, UINT periodMilliseconds)
    : m_tickId(tickId), m_wakeId(wakeId), m_period(periodMilliseconds)
{
}

void TickTimer::Start(HWND target)
{
    m_window = target;
    m_lastTick = GetTickCount();
    m_stopped = false;
    SetTimer(m_window, m_tickId, m_period, nullptr);
}

void TickTimer::Ticked(UINT_PTR id)
{
    m_lastTick = GetTickCount();
    if (id == m_wakeId) {
        // The beat goes on from this tick.
        KillTimer(m_window, m_wakeId);
        SetTimer(m_window, m_tickId, m_period, nullptr);
    }
}

void TickTimer::Stop()
{
    if (m_stopped || m_window == nullptr) {
        return;
    }
    KillTimer(m_window, m_tickId);
    m_stopped = true;
}

void TickTimer::Wake()
{
    if (!m_stopped) {
        return;
    }
    m_stopped = false;
    // A wake-up that comes exactly on a beat comes after that beat's tick,
    // as it would have had the tick gone on: it is seen on the next one.
    const DWORD sinceLast = GetTickCount() - m_lastTick;
    SetTimer(m_window, m_wakeId, m_period - sinceLast % m_period, nullptr);
}
