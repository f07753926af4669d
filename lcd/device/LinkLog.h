#pragma once
// What happens to the link with the LCD service, in words: the service
// loaded and started, the connection made or lost, each keyboard arriving,
// opened, removed, or losing a frame. Silent until a sink is set (the
// applet's --verbose); then every change goes to the sink as one line. A
// failure that repeats unchanged (a connection retried on every tick while no
// service answers) is told once, until something else happens on its topic;
// a notification the link cannot take is told once per kind, whatever follows.
//
// Everything here runs on the user-interface thread, where the link changes.

#include <cstdint>
#include <functional>
#include <string>

class LinkLog {
public:
    using Sink = std::function<void(const std::string& line)>;

    // An empty sink silences the log again.
    static void SetSink(Sink sink);

    // After the process's service start, with its status.
    static void ServiceStarted(uint32_t status);
    static void Connected(int32_t connection);
    static void NotConnected(uint32_t status);
    static void ConnectionClosed();
    static void DeviceArrived(int deviceType);
    static void DeviceRemoved(int deviceType);
    static void DeviceOpened(int deviceType, int32_t device);
    static void OpenFailed(int deviceType, uint32_t status);
    static void SendFailed(int deviceType, uint32_t status);
    // An arrival or removal (`code`) of a device type the link does not know.
    static void UnknownDeviceType(uint32_t code, uint32_t deviceType);
    static void UnknownNotification(uint32_t code);

    // A status of the service with what it means: "1722 (no LCD service
    // answers)".
    static std::string StatusText(uint32_t status);

private:
    static bool Listening();
    static void Success(const std::string& topic, const std::string& line);
    static void Failure(const std::string& topic, const std::string& line);
    static void Once(const std::string& kind, const std::string& line);
};
