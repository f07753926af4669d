#pragma once
// The connection's queue of service events: the service's thread pushes, the
// user-interface thread pops. Each operation holds the queue's lock for one
// queue operation and nothing else, so a callback never waits on a tick.

#include <deque>

#include "lcd/device/LinkEvent.h"
#include "platform/win32.h"

class LinkEventQueue {
public:
    LinkEventQueue();
    ~LinkEventQueue();
    LinkEventQueue(const LinkEventQueue&) = delete;
    LinkEventQueue& operator=(const LinkEventQueue&) = delete;

    void Push(const LinkEvent& event);
    // Moves the oldest event to `out`; false, with `out` zeroed, when there is none.
    bool Pop(LinkEvent& out);
    bool Empty();

private:
    CRITICAL_SECTION lock;
    std::deque<LinkEvent> events;
};
