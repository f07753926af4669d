#pragma once
// What reaches the desktop's notification server, read off the session bus
// with dbus-monitor: every Notify call with the id it replaces, its texts and
// urgency, and the id the server answered with.

#include <string>
#include <vector>

#include "tests/applet/AppletProcess.h"

class DesktopSession;

class NotificationMonitor {
public:
    struct Notify {
        long replaces = -1;
        std::string summary;
        std::string body;
        long urgency = -1;  // -1: no urgency hint
        long answer = -1;   // -1: no answer (yet)
    };

    // Starts watching and waits until the monitor is on the bus; Watching()
    // says whether it got there.
    explicit NotificationMonitor(DesktopSession& session);
    bool Watching() const { return watching; }
    // The calls seen so far, in order.
    std::vector<Notify> Calls() const;

private:
    DesktopSession& session;
    AppletProcess monitor{"/bin/sh"};
    bool watching = false;
};
