#pragma once
// The facade's connection: whenever the service's thread has queued an event
// (a device that arrived or left, a connection lost), it wakes the facade's
// owner, whose ticks may have stopped while nothing could change.

#include "lcd/device/CLCDConnection.h"

class CEzLcd;

class WakingConnection : public CLCDConnection {
public:
    explicit WakingConnection(const CEzLcd& facade) : facade(facade) {}

    void OnEventQueued() override;

private:
    const CEzLcd& facade;
};
