#pragma once
// The tests' handle on the fake LCD service library. The library exports
// GetInterface like any service, and also FakeServiceGetControl, which a test
// reaches through dlsym on its own handle of the same library: the wrapper
// loads the library through dlopen, the test scripts and watches it here.
//
// Scripted answers take effect at the next call. Notifications and
// soft-button words are delivered in the order they were queued, from the
// service's own thread, while the service is started.

#include <cstdint>
#include <string>
#include <vector>

struct FakeFrame {
    int32_t device = -1;
    uint32_t format = 0;
    uint32_t priority = 0;
    std::vector<uint8_t> pixels;
};

class FakeServiceControl {
public:
    // Back to a fresh service: statuses 0, nothing recorded or queued, handles
    // counted from their first values. The service must be stopped.
    virtual void Reset() = 0;

    // Whether GetInterface hands out its table for version 6, with the
    // frames that say where they changed (from the next load on; a fresh
    // service does), or for version 5 only.
    virtual void SpeakVersion6(bool speak) = 0;
    virtual void SetStartStatus(uint32_t status) = 0;
    virtual void SetConnectStatus(uint32_t status) = 0;
    virtual void SetOpenStatus(int32_t deviceType, uint32_t status) = 0;
    virtual void SetSendStatus(uint32_t status) = 0;
    // Device types whose arrival every successful connect announces, as a
    // service does for the keyboards already plugged in.
    virtual void SetPresentDevices(std::vector<int32_t> deviceTypes) = 0;

    // Every table call in order, as short lines: "Start", "Connect 10",
    // "Open 1 on 10 -> 100", "Flag 100 0", "Send 100 format 1 priority 128"
    // (with " area N" where the frame came with N rectangles),
    // "Close 100", "Disconnect 10", "Stop"; a refused call ends in "failed N".
    virtual std::vector<std::string> Calls() = 0;
    virtual void ClearCalls() = 0;
    virtual FakeFrame LastFrame() = 0;
    // The UTF-16 name of the last successful connect.
    virtual std::u16string ConnectedName() = 0;
    // The open device of a type, or -1.
    virtual int32_t DeviceOfType(int32_t deviceType) = 0;

    // Delivered to every connection that has a notification callback.
    virtual void QueueNotification(uint32_t code, uint32_t param1, uint32_t param2) = 0;
    // Delivered to the open device of the type, if it has a callback.
    virtual void QueueSoftButtons(int32_t deviceType, uint32_t buttons) = 0;
    // The service loses every connection and its devices, as when its far end
    // goes away, and then tells each connection NotifyCloseConnection.
    virtual void QueueConnectionLoss() = 0;
    // Waits until everything queued so far has been delivered or dropped.
    virtual bool WaitDelivered(unsigned timeoutMilliseconds) = 0;
    // Callbacks made so far, and items dropped for want of a receiver.
    virtual uint64_t Delivered() = 0;
    virtual uint64_t Dropped() = 0;
    // True while the service's delivery thread runs.
    virtual bool ThreadRunning() = 0;

    // The frames the screens showed, in order: a device keeps showing the
    // last frame it was given, so only a successful send that differs (in
    // pixels or priority) from the one its device shows counts; a device
    // handle shows nothing until its first frame.
    virtual std::vector<FakeFrame> ShownFrames() = 0;
    // How many frames ShownFrames would give, without copying them.
    virtual size_t ShownFrameCount() = 0;
    // Successful sends so far, changed or not.
    virtual uint64_t FramesAccepted() = 0;

protected:
    ~FakeServiceControl() = default;
};

extern "C" {
using FakeServiceGetControlFunction = FakeServiceControl* (*)();
}
