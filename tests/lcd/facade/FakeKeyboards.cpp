/*
 * Drives a fake LCD service that lives in a shared library. The constructor loads the library,
 * looks up the service table and a control object in it, and installs the table in the service
 * wrapper. Device events then go through the control's queue, and most of the methods that queue
 * one block until it is delivered. Service calls and test events meet in one log, which is brought
 * up to date from the control before it is read or appended to. The control pointer stays null
 * when loading fails, so the driving methods need a constructor that ran to its end.
 */
#include "tests/lcd/facade/FakeKeyboards.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "lcd/device/LcdManager.h"
#include "tests/lcd/device/fake_service/FakeServiceControl.h"
#include "tests/support/ScreenImage.h"

namespace {

// Delivery is asynchronous; this is only how long a broken run waits.
constexpr unsigned kDeliveryTimeoutMs = 5000;

}  // namespace

FakeKeyboards::FakeKeyboards()
{
    library = dlopen(FAKE_LCD_SERVICE, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        ADD_FAILURE() << "cannot load the fake service: " << dlerror();
        return;
    }
    auto getInterface = reinterpret_cast<GetInterfaceFunction>(dlsym(library, LCD_SERVICE_ENTRY_POINT));
    auto getControl = reinterpret_cast<FakeServiceGetControlFunction>(dlsym(library, "FakeServiceGetControl"));
    if (getInterface == nullptr || getControl == nullptr) {
        ADD_FAILURE() << "the fake service lacks its exports";
        return;
    }
    control = getControl();
    // The reset comes before the table is installed, so that no call through the table meets
    // settings left by an earlier test.
    control->Reset();
    // The frames of a partial redraw come with their area, which the fake
    // believes: a frame whose area misses a change shows what it missed.
    UseServiceTable(reinterpret_cast<const ServiceFunctionTableV6*>(getInterface(LCD_SERVICE_INTERFACE_VERSION_6)));
}

FakeKeyboards::~FakeKeyboards()
{
    // The facade has stopped the service unless its start failed; either way
    // the wrapper forgets the table so that the next test starts afresh.
    ServiceStop();
    // This must also come before dlclose: the table's functions lie in the library, and a table
    // kept longer would point into unloaded code.
    UnloadServiceLibrary();
    // The two pointers are checked apart because the constructor can stop early with no library,
    // or with a library but no control.
    if (control != nullptr) {
        control->Reset();
    }
    if (library != nullptr) {
        dlclose(library);
    }
}

void FakeKeyboards::FailStart()
{
    control->SetStartStatus(RPC_S_SERVER_UNAVAILABLE);
}

void FakeKeyboards::PlugBeforeConnect(std::vector<int32_t> deviceTypes)
{
    control->SetPresentDevices(std::move(deviceTypes));
}

void FakeKeyboards::Plug(int deviceType)
{
    control->QueueNotification(NotifyDeviceArrival, static_cast<uint32_t>(deviceType), 0);
    WaitDelivered();
}

void FakeKeyboards::Unplug(int deviceType)
{
    control->QueueNotification(NotifyDeviceRemoval, static_cast<uint32_t>(deviceType), 0);
    WaitDelivered();
}

void FakeKeyboards::Press(int deviceType, DWORD buttons)
{
    control->QueueSoftButtons(deviceType, buttons);
    WaitDelivered();
}

void FakeKeyboards::PressLater(int deviceType, DWORD buttons)
{
    control->QueueSoftButtons(deviceType, buttons);
}

void FakeKeyboards::LoseConnection()
{
    control->QueueConnectionLoss();
    WaitDelivered();
}

std::vector<FakeFrame> FakeKeyboards::ShownFrames()
{
    return control->ShownFrames();
}

size_t FakeKeyboards::ShownFrameCount()
{
    return control->ShownFrameCount();
}

uint64_t FakeKeyboards::FramesAccepted()
{
    return control->FramesAccepted();
}

void FakeKeyboards::AnswerSends(DWORD status)
{
    control->SetSendStatus(status);
}

std::u16string FakeKeyboards::ConnectedName()
{
    return control->ConnectedName();
}

int FakeKeyboards::DeviceOf(int deviceType)
{
    return control->DeviceOfType(deviceType);
}

int FakeKeyboards::FramesSent(int deviceType)
{
    int device = DeviceOf(deviceType);
    if (device == -1) {
        return 0;
    }
    // The space after the number ends it: the prefix for device 1 must not match "Send 12 ".
    std::string prefix = "Send " + std::to_string(device) + " ";
    std::vector<std::string> calls = Calls();
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [&](const std::string& call) { return call.starts_with(prefix); }));
}

pistevo::test::RgbImage FakeKeyboards::LastFrameImage(int width, int height, int bitCount)
{
    FakeFrame frame = control->LastFrame();
    // For example, 320 x 240 at 32 bits makes 307200 bytes. The size is checked before the
    // conversion, which gets a bare pointer and could otherwise read past the pixels.
    size_t expected = static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(bitCount / 8);
    if (frame.pixels.size() != expected) {
        ADD_FAILURE() << "the last frame holds " << frame.pixels.size() << " bytes, not " << expected;
        return {};
    }
    return pistevo::test::ImageOfPixels(frame.pixels.data(), width, height, width * bitCount / 8, bitCount);
}

void FakeKeyboards::Log(const std::string& event)
{
    // Fetching first puts the calls the service has already received ahead of this event; pushing
    // first would reverse them.
    TakeServiceCalls();
    log.push_back(event);
}

std::vector<std::string> FakeKeyboards::Calls()
{
    TakeServiceCalls();
    return log;
}

void FakeKeyboards::ClearCalls()
{
    // Both stores are emptied. Calls still waiting in the control would otherwise turn up at the
    // next Calls().
    control->ClearCalls();
    log.clear();
}

void FakeKeyboards::WaitDelivered()
{
    // A failed ASSERT returns from this function only; the calling method goes on, with the
    // failure recorded.
    ASSERT_TRUE(control->WaitDelivered(kDeliveryTimeoutMs)) << "the fake service did not deliver";
}

void FakeKeyboards::TakeServiceCalls()
{
    std::vector<std::string> calls = control->Calls();
    // Without this the next fetch would append the same calls again.
    control->ClearCalls();
    log.insert(log.end(), calls.begin(), calls.end());
}
