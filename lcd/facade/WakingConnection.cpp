/*
 * Hands each queued-event notice to the stored wake-up, on the caller's thread.
 */
#include "lcd/facade/WakingConnection.h"

void WakingConnection::OnEventQueued()
{
    wakeUp();
}
