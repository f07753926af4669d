#pragma once
// The facade tests' view of the fake LCD service: keyboards that arrive, leave
// and press soft buttons, the frames sent to them, and one log that holds the
// service's calls and the test's own events in the order they happened.

#include <string>
#include <vector>

#include "platform/win32.h"
#include "tests/lcd/device/fake_service/FakeServiceControl.h"
#include "tests/support/RgbImage.h"

class FakeServiceControl;

class FakeKeyboards {
public:
    // Loads the fake service library and hands its table to the service
    // wrapper; the service starts fresh.
    FakeKeyboards();
    ~FakeKeyboards();
    FakeKeyboards(const FakeKeyboards&) = delete;
    FakeKeyboards& operator=(const FakeKeyboards&) = delete;

    // The next ServiceStart fails.
    void FailStart();

    // Keyboards already plugged in: the service announces them on connect.
    void PlugBeforeConnect(std::vector<int32_t> deviceTypes);
    // Waits until the service has delivered everything it was asked to.
    void WaitDelivered();

    // A keyboard of the device type arrives or leaves; the connection sees it
    // at its next update.
    void Plug(int deviceType);
    void Unplug(int deviceType);
    // The keyboard of the device type reports its whole soft-button word, as
    // the service does, from the service's own thread.
    void Press(int deviceType, DWORD buttons);
    // The same without waiting: the word arrives while the test goes on.
    void PressLater(int deviceType, DWORD buttons);
    // The service loses the connection and every device, and says so.
    void LoseConnection();
    // Every later send answers this status (0: sends succeed again).
    void AnswerSends(DWORD status);

    // The applet name of the last successful connect.
    std::u16string ConnectedName();
    // The open device of the type, or -1.
    int DeviceOf(int deviceType);
    // Frames sent so far to the device of the type that is open now.
    int FramesSent(int deviceType);

    // Every frame the screens showed, in order (see FakeServiceControl), and
    // the successful sends, changed or not.
    std::vector<FakeFrame> ShownFrames();
    size_t ShownFrameCount();
    uint64_t FramesAccepted();

    // The last frame sent to any device, as the screen shows it.
    pistevo::test::RgbImage LastFrameImage(int width, int height, int bitCount);

    // Adds a test event to the log.
    void Log(const std::string& event);
    std::vector<std::string> Calls();
    void ClearCalls();

private:
    void TakeServiceCalls();

    void* library = nullptr;
    FakeServiceControl* control = nullptr;
    std::vector<std::string> log;
};
