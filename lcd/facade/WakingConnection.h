#pragma once
// The facade's connection: whenever the service's thread has queued an event
// (a device that arrived or left, a connection lost), it calls the wake-up it
// was made with, so that an owner whose ticks stopped while nothing could
// change runs again.

#include <functional>
#include <utility>

#include "lcd/device/CLCDConnection.h"

class WakingConnection : public CLCDConnection {
public:
    // Called on the service's thread.
    explicit WakingConnection(std::function<void()> wakeUp) : wakeUp(std::move(wakeUp)) {}

    void OnEventQueued() override;

private:
    std::function<void()> wakeUp;
};
