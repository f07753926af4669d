/*
 * Guards a deque with one critical section that lives as long as the queue; Push appends and Pop
 * takes from the front, so events leave in the order they came.
 */
#include "lcd/device/LinkEventQueue.h"

LinkEventQueue::LinkEventQueue()
{
    InitializeCriticalSection(&lock);
}

LinkEventQueue::~LinkEventQueue()
{
    DeleteCriticalSection(&lock);
}

void LinkEventQueue::Push(const LinkEvent& event)
{
    CriticalSectionLock held(&lock);
    events.push_back(event);
}

bool LinkEventQueue::Pop(LinkEvent& out)
{
    CriticalSectionLock held(&lock);
    if (events.empty()) {
        out = {};
        return false;
    }
    out = events.front();
    events.pop_front();
    return true;
}

bool LinkEventQueue::Empty()
{
    CriticalSectionLock held(&lock);
    return events.empty();
}
