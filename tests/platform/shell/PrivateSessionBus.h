#pragma once
// A session bus of a test's own: a dbus-daemon on a socket in a temporary
// folder, which the test's connections (and Qt's session bus, through
// DBUS_SESSION_BUS_ADDRESS) reach, so that no test meets the desktop's bus.

#include <sys/types.h>

#include <string>

class PrivateSessionBus {
public:
    PrivateSessionBus() = default;
    ~PrivateSessionBus() { Stop(); }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // Starts the bus in a new folder /tmp/NAME-XXXXXX and makes it the
    // session bus; returns once it takes connections. False, with `error`
    // set, when it could not be started.
    bool Start(const std::string& name, std::string& error);
    // Ends the bus and removes its folder.
    void Stop();

    const std::string& Address() const { return address; }

private:
    std::string directory;
    std::string address;
    pid_t bus = 0;
};
