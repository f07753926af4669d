#pragma once
// Loads the airfields file again on a thread of its own, so that reading and
// parsing a large file never holds up the tick, and posts a message to the
// window when the result is ready. The window takes the result on the
// user-interface thread, where the list it shows is replaced.
//
// One load runs at a time. A request while one runs is remembered, and a new
// load starts when that one's result is taken: the file may have changed again
// after the running load read it.

#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "applet/airfields/AirfieldsLocation.h"
#include "data/AirbaseInfo.h"
#include "platform/win32.h"

class AirfieldsReload {
public:
    struct Result {
        std::vector<AirbaseInfo> airbases;
        // What the user reads when the file no longer loads (the same words
        // as at start-up); empty after a good load.
        std::string error;
    };

    AirfieldsReload(AirfieldsLocation airfields, UINT readyMessage);
    // Waits for a load that runs.
    ~AirfieldsReload();
    AirfieldsReload(const AirfieldsReload&) = delete;
    AirfieldsReload& operator=(const AirfieldsReload&) = delete;

    // User-interface thread: starts a load whose ready message goes to
    // `owner`, or remembers the request while one runs.
    void Request(HWND owner);
    // User-interface thread, after the ready message: the result, once; then
    // the remembered request, if any, starts.
    std::optional<Result> Take();
    // Whether a load is under way: reading, parsing, or telling the window.
    bool Loading() const;
    // Waits for a load that runs and forgets its result and any request.
    void Stop();

private:
    void Load(HWND owner);

    const AirfieldsLocation m_airfields;
    const UINT m_readyMessage;
    std::thread m_worker;
    HWND m_pendingOwner = nullptr;  // a request made while a load ran

    mutable std::mutex m_lock;  // guards the two below, which the worker sets
    bool m_loading = false;
    std::optional<Result> m_ready;
};
