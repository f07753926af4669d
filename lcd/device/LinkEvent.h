#pragma once
// A service event on its way from the service's thread to the user-interface
// thread.

#include "platform/win32.h"

enum LinkEventKind : DWORD {
    EventSoftButtons = 0,  // values: device, soft-button word
    EventKind1 = 1,        // queued by nothing here
    EventNotification = 2  // values: code, param1, param2
};

struct LinkEvent {
    DWORD kind;
    DWORD values[5];
};
