/*
 * Passes each queued-event notice straight on to the facade's wake-up call.
 */
#include "lcd/facade/WakingConnection.h"

#include "lcd/facade/CEzLcd.h"

void WakingConnection::OnEventQueued()
{
    facade.WakeUp();
}
