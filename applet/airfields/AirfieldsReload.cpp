#include "applet/airfields/AirfieldsReload.h"

#include <utility>

#include "data/AirfieldsLoadError.h"
#include "platform/win32.h"

AirfieldsReload::AirfieldsReload(AirfieldsLocation location, UINT message)
    : airfields(std::move(location)), readyMessage(message)
{
}

AirfieldsReload::~AirfieldsReload() { Stop(); }

void AirfieldsReload::Request(HWND owner)
{
    if (worker.joinable()) {
        pendingOwner = owner;
        return;
    }
    {
        std::lock_guard guard(lock);
        loading = true;
    }
    worker = std::thread(&AirfieldsReload::Load, this, owner);
}

void AirfieldsReload::Load(HWND owner)
{
    Result result;
    try {
        airfields.Load(result.airbases);
    } catch (const AirfieldsLoadError& error) {
        result.airbases.clear();
        result.error = airfields.FailureMessage(error);
    }
    {
        std::lock_guard guard(lock);
        ready = std::move(result);
    }
    PostMessageW(owner, readyMessage, 0, 0);
    std::lock_guard guard(lock);
    loading = false;
}

std::optional<AirfieldsReload::Result> AirfieldsReload::Take()
{
    std::optional<Result> taken;
    {
        std::lock_guard guard(lock);
        if (!ready) {
            return std::nullopt;
        }
        taken = std::exchange(ready, std::nullopt);
    }
    // The worker has nothing left to do but post.
    worker.join();
    if (pendingOwner != nullptr) {
        Request(std::exchange(pendingOwner, nullptr));
    }
    return taken;
}

bool AirfieldsReload::Loading() const
{
    std::lock_guard guard(lock);
    return loading;
}

void AirfieldsReload::Stop()
{
    if (worker.joinable()) {
        worker.join();
    }
    pendingOwner = nullptr;
    std::lock_guard guard(lock);
    ready.reset();
}
