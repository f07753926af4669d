#include "lcd/device/CLCDConnection.h"

#include "lcd/device/CLCDOutput.h"
#include "lcd/device/LcdManager.h"
#include "lcd/device/LinkLog.h"
#include "lcd/surfaces/CLCDGfxColor.h"
#include "lcd/surfaces/CLCDGfxMono.h"

#include <algorithm>
#include <cassert>

volatile LONG CLCDConnection::connectionCount = 0;

namespace {

// Lets the service settle after connecting, so that the first Update already
// finds the devices it announced.
constexpr DWORD settleMilliseconds = 50;

}  // namespace

CLCDConnection::CLCDConnection() = default;

CLCDConnection::~CLCDConnection()
{
    Disconnect();
    delete monoOutput;
    delete colorOutput;
    delete monoSurface;
    delete colorSurface;
}

BOOL CLCDConnection::Initialize(const ConnectContext& connectWith, SoftButtonContext* buttons)
{
    assert(!monoOutput && !colorOutput && "a connection is initialised once");
    DWORD capabilities = connectWith.capabilities;
    if (capabilities == 0 || (capabilities & CapabilityMono))
        CreateMonoDevice();
    if (capabilities & CapabilityColor)
        CreateColorDevice();

    if (InterlockedIncrement(&connectionCount) == 1) {
        const uint32_t status = ServiceStart();
        LinkLog::ServiceStarted(status);
        if (status != 0) {
            InterlockedDecrement(&connectionCount);
            return FALSE;
        }
    }
    holdsServiceShare = true;

    context = connectWith;
    softButtonContext = buttons;
    if (!context.notificationCallback) {
        context.notificationCallback = OnServiceNotification;
        context.notificationContext = this;
    }
    Connect();
    if (IsConnected()) {
        Sleep(settleMilliseconds);
        Update();
    }
    return TRUE;
}

void CLCDConnection::CreateMonoDevice()
{
    monoOutput = CreateMonoOutput();
    monoSurface = new CLCDGfxMono;
    monoSurface->Initialize();
    monoOutput->surface = monoSurface;
}

void CLCDConnection::CreateColorDevice()
{
    colorOutput = CreateColorOutput();
    colorSurface = new CLCDGfxColor;
    colorSurface->Initialize();
    colorOutput->surface = colorSurface;
}

BOOL CLCDConnection::InitializeBasic(const BasicConnectContext& basic, SoftButtonContext* buttons)
{
    ConnectContext connectWith{};
    connectWith.name = basic.name;
    connectWith.options1 = basic.options1;
    connectWith.options2 = basic.options2;
    connectWith.reserved1 = basic.reserved1;
    connectWith.reserved2 = basic.reserved2;
    connectWith.connection = -1;
    connectWith.capabilities = CapabilityMono;
    return Initialize(connectWith, buttons);
}

void CLCDConnection::Shutdown()
{
    Disconnect();
    if (holdsServiceShare) {
        holdsServiceShare = false;
        if (InterlockedDecrement(&connectionCount) == 0)
            ServiceStop();
    }
    softButtonContext = nullptr;
}

BOOL CLCDConnection::IsConnected()
{
    return connection != -1 ? TRUE : FALSE;
}

int CLCDConnection::GetConnection()
{
    return connection;
}

void CLCDConnection::Update()
{
    if (connection == -1)
        Connect();
    LinkEvent event;
    while (PopEvent(event))
        Dispatch(event);
    UpdateOutput(monoOutput);
    UpdateOutput(colorOutput);
}

void CLCDConnection::Dispatch(const LinkEvent& event)
{
    switch (event.kind) {
    case EventSoftButtons:
        OnSoftButtons(static_cast<int>(event.values[0]), event.values[1]);
        break;
    case EventKind1:
        OnEventKind1();
        break;
    case EventNotification:
        OnNotification(event.values[0], event.values[1]);
        break;
    default:
        break;
    }
}

// A device found closed with a saved context is opened again, also right after
// a failed send closed it in this same pass. The reopen goes out on the
// current connection: a reconnect hands out a new handle, and the one saved
// with the context would keep the device closed for good.
void CLCDConnection::UpdateOutput(CLCDOutput* output)
{
    if (!output)
        return;
    if (output->device != -1) {
        output->OnUpdate(GetTickCount());
        output->Present();
    }
    if (output->device == -1 && output->openContext.deviceType != 0) {
        OpenContext reopen = output->openContext;
        reopen.connection = connection;
        reopen.device = -1;
        output->Open(reopen);
    }
}

CLCDOutput* CLCDConnection::OutputOfType(int deviceType)
{
    if (deviceType == DeviceTypeMono)
        return monoOutput;
    if (deviceType == DeviceTypeColor)
        return colorOutput;
    return nullptr;
}

// After a reconnect the outputs have opened their devices again before the
// service announces them on the new connection; opening once more would
// close the device and blank a screen that already shows its page.
void CLCDConnection::OpenByType(int deviceType)
{
    CLCDOutput* output = OutputOfType(deviceType);
    if (!output)
        return;
    if (output->device != -1 && output->openContext.connection == connection)
        return;
    OpenContext openWith{connection, deviceType, OnServiceSoftButtons, this, -1};
    if (softButtonContext) {
        openWith.softButtonCallback = softButtonContext->callback;
        openWith.softButtonContext = softButtonContext->context;
    }
    // A service that answers late (its far end busy for a moment) fails the
    // open of a keyboard that is plugged in all the same. The arrival is kept
    // as the context to open with, so every Update tries again until the
    // device opens or leaves, as after a lost connection.
    if (!output->Open(openWith))
        output->openContext = openWith;
}

void CLCDConnection::CloseByType(int deviceType)
{
    CLCDOutput* output = OutputOfType(deviceType);
    if (!output)
        return;
    output->openContext.deviceType = 0;
    output->CloseDevice();
}

void CLCDConnection::OnNotificationCode5() {}
void CLCDConnection::OnNotificationCode4() {}

void CLCDConnection::OnNotification(DWORD code, DWORD param1)
{
    const bool arrivalOrRemoval = code == NotifyDeviceArrival || code == NotifyDeviceRemoval;
    if (arrivalOrRemoval && param1 != DeviceTypeMono && param1 != DeviceTypeColor) {
        LinkLog::UnknownDeviceType(code, param1);
        return;
    }
    switch (code) {
    case NotifyDeviceArrival:
        LinkLog::DeviceArrived(static_cast<int>(param1));
        OpenByType(static_cast<int>(param1));
        break;
    case NotifyDeviceRemoval:
        LinkLog::DeviceRemoved(static_cast<int>(param1));
        CloseByType(static_cast<int>(param1));
        break;
    case NotifyCloseConnection:
        LinkLog::ConnectionClosed();
        Disconnect();
        break;
    case NotifyCode4:
        OnNotificationCode4();
        break;
    case NotifyCode5:
        OnNotificationCode5();
        break;
    default:
        LinkLog::UnknownNotification(code);
        break;
    }
}

void CLCDConnection::OnEventKind1() {}

// A word for a closed device, or for none of ours, is dropped.
void CLCDConnection::OnSoftButtons(int device, DWORD buttons)
{
    if (device == -1)
        return;
    if (monoOutput && monoOutput->device == device)
        monoOutput->OnSoftButtons(buttons);
    else if (colorOutput && colorOutput->device == device)
        colorOutput->OnSoftButtons(buttons);
}

void CLCDConnection::OnEventQueued() {}

DWORD CLCDConnection::UnchangedFor(DWORD tick)
{
    // Without a connection every update tries to connect.
    if (connection == -1 || !events.Empty())
        return 0;
    DWORD soonest = CLCDBase::Forever;
    for (CLCDOutput* output : {monoOutput, colorOutput}) {
        if (output)
            soonest = std::min(soonest, output->UnchangedFor(tick));
    }
    return soonest;
}

void CLCDConnection::UpdateLeftOut(DWORD tick)
{
    for (CLCDOutput* output : {monoOutput, colorOutput}) {
        if (output && output->device != -1)
            output->OnUpdate(tick);
    }
}

DWORD CLCDConnection::Connect()
{
    Disconnect();
    DWORD status = ServiceConnect(&context);
    connection = status == 0 ? context.connection : -1;
    if (status == 0)
        LinkLog::Connected(connection);
    else
        LinkLog::NotConnected(status);
    return status;
}

// The colour device closes first, then the monochrome one, then the
// connection. The outputs keep their saved contexts, so Update reopens them.
void CLCDConnection::Disconnect()
{
    for (CLCDOutput* output : {colorOutput, monoOutput})
        if (output)
            output->CloseDevice();
    if (connection != -1) {
        ServiceDisconnect(connection);
        connection = -1;
    }
}

CLCDOutput* CLCDConnection::CreateMonoOutput()
{
    return new CLCDOutput;
}

CLCDOutput* CLCDConnection::CreateColorOutput()
{
    return new CLCDOutput;
}

void CLCDConnection::DestroyMonoOutput()
{
    delete monoOutput;
    monoOutput = nullptr;
}

void CLCDConnection::DestroyColorOutput()
{
    delete colorOutput;
    colorOutput = nullptr;
}

uint32_t CLCDConnection::OnServiceNotification(int32_t, void* context, uint32_t code, uint32_t param1, uint32_t param2,
                                               uint32_t, uint32_t)
{
    static_cast<CLCDConnection*>(context)->Queue({EventNotification, {code, param1, param2, 0, 0}});
    return 0;
}

uint32_t CLCDConnection::OnServiceSoftButtons(int32_t device, uint32_t buttons, void* context)
{
    static_cast<CLCDConnection*>(context)->Queue({EventSoftButtons, {static_cast<DWORD>(device), buttons, 0, 0, 0}});
    return 0;
}

void CLCDConnection::Queue(const LinkEvent& event)
{
    events.Push(event);
    OnEventQueued();
}

BOOL CLCDConnection::PopEvent(LinkEvent& out)
{
    return events.Pop(out) ? TRUE : FALSE;
}
