/*
 * Runs a load on a worker thread and hands its result over through m_ready under the lock. The
 * thread object itself marks a load as outstanding: it stays joinable until Take or Stop joins it,
 * even after the worker has finished.
 */
#include "applet/airfields/AirfieldsReload.h"

#include <utility>

#include "data/AirfieldsLoadError.h"
#include "platform/win32.h"

AirfieldsReload::AirfieldsReload(AirfieldsLocation location, UINT message)
    : m_airfields(std::move(location)), m_readyMessage(message)
{
}

AirfieldsReload::~AirfieldsReload()
{
    Stop();
}

void AirfieldsReload::Request(HWND owner)
{
    if (m_worker.joinable()) {
        m_pendingOwner = owner;
        return;
    }
    {
        std::lock_guard guard(m_lock);
        // Set before the thread starts, so that Loading is true as soon as Request returns.
        m_loading = true;
    }
    m_worker = std::thread(&AirfieldsReload::Load, this, owner);
}

void AirfieldsReload::Load(HWND owner)
{
    Result result;
    try {
        m_airfields.Load(result.airbases);
    } catch (const AirfieldsLoadError& error) {
        result.airbases.clear();
        result.error = m_airfields.FailureMessage(error);
    }
    {
        std::lock_guard guard(m_lock);
        m_ready = std::move(result);
    }
    // Posted after the result is stored, so that the window finds it when the message arrives.
    PostMessageW(owner, m_readyMessage, 0, 0);
    std::lock_guard guard(m_lock);
    m_loading = false;
}

std::optional<AirfieldsReload::Result> AirfieldsReload::Take()
{
    std::optional<Result> taken;
    {
        std::lock_guard guard(m_lock);
        if (!m_ready) {
            return std::nullopt;
        }
        taken = std::exchange(m_ready, std::nullopt);
    }
    // The worker has nothing left to do but post.
    m_worker.join();
    if (m_pendingOwner != nullptr) {
        Request(std::exchange(m_pendingOwner, nullptr));
    }
    return taken;
}

bool AirfieldsReload::Loading() const
{
    std::lock_guard guard(m_lock);
    return m_loading;
}

void AirfieldsReload::Stop()
{
    if (m_worker.joinable()) {
        m_worker.join();
    }
    m_pendingOwner = nullptr;
    std::lock_guard guard(m_lock);
    m_ready.reset();
}
