/*
 * Turns connection and device events into log lines for one sink and holds back repeats. Each
 * event method returns at once without a sink, then builds its line and passes it to Success,
 * Failure or Once. Success and Failure share a memory of the last failure per topic, where the
 * topic is the service, the connection or a device's name. Once keeps a separate set of kinds,
 * which only SetSink empties.
 */
#include "lcd/device/LinkLog.h"

#include "abi/service_abi.h"
#include "lcd/device/LcdManager.h"

#include <map>
#include <set>
#include <utility>

namespace {

struct LogState {
    // Empty while nobody listens; Success, Failure and Once call it unchecked, so their callers
    // ask Listening first.
    LinkLog::Sink sink;
    // The last failure told per topic, so that a repeat is not told again.
    std::map<std::string, std::string> lastFailure;
    // The kinds of what was told once and never again.
    std::set<std::string> toldOnce;
};

LogState& State()
{
    static LogState state;
    return state;
}

// The Win32 codes the LCD services answer with, in this system's words.
const char* Meaning(uint32_t status)
{
    switch (status) {
    case 0:
        return "success";
    case 5:
        return "access denied: the emulator runs as another user";
    case 6:
        return "not a handle of the current connection";
    case 13:
        return "the far end broke the protocol";
    case 87:
        return "a parameter was refused";
    case ERROR_SERVICE_NOT_ACTIVE:
        return "the service is not started";
    case ERROR_DEVICE_NOT_CONNECTED:
        return "the device has gone";
    case ERROR_ALREADY_INITIALIZED:
        return "the service was started twice";
    case 1460:
        return "no answer in time";
    case RPC_S_SERVER_UNAVAILABLE:
        return "no LCD service answers";
    case RPC_S_PROTOCOL_ERROR:
        return "one frame was lost";
    default:
        return "unknown status";
    }
}

std::string DeviceName(int deviceType)
{
    switch (deviceType) {
    case DeviceTypeMono:
        return "monochrome keyboard";
    case DeviceTypeColor:
        return "colour keyboard";
    default:
        return "device of type " + std::to_string(deviceType);
    }
}

}  // namespace

void LinkLog::SetSink(Sink sink)
{
    State().sink = std::move(sink);
    // A new sink starts without memory, so it is told failures and one-time lines that the
    // previous sink already had.
    State().lastFailure.clear();
    State().toldOnce.clear();
}

std::string LinkLog::StatusText(uint32_t status)
{
    // Status 1722, for example, becomes "1722 (no LCD service answers)".
    return std::to_string(status) + " (" + Meaning(status) + ")";
}

// Each event asks this before it builds its line: a connection retried on
// every tick while no service answers must cost no text when nobody listens.
bool LinkLog::Listening()
{
    return static_cast<bool>(State().sink);
}

void LinkLog::Success(const std::string& topic, const std::string& line)
{
    LogState& state = State();
    // Forgetting the failure lets the same one be told again if it returns after this success.
    state.lastFailure.erase(topic);
    state.sink(line);
}

void LinkLog::Failure(const std::string& topic, const std::string& line)
{
    LogState& state = State();
    // Adds the line if the topic has no failure yet. Status 1722 on three ticks in a row gives one
    // line; if the fourth tick answers 5, the text differs, so it replaces the stored line and is
    // told.
    auto [last, added] = state.lastFailure.try_emplace(topic, line);
    if (!added) {
        if (last->second == line)
            return;
        last->second = line;
    }
    state.sink(line);
}

void LinkLog::Once(const std::string& kind, const std::string& line)
{
    LogState& state = State();
    // insert reports true only for a kind not yet in the set, so later lines of that kind are
    // dropped even when their text differs.
    if (state.toldOnce.insert(kind).second)
        state.sink(line + " (told once)");
}

void LinkLog::ServiceStarted(uint32_t status)
{
    if (!Listening())
        return;
    // Told before the status is looked at, so the log names the library even when its service then
    // refuses to start. A table handed in directly has no path and gets no such line.
    const std::string& library = GetServiceLibraryPath();
    if (!library.empty())
        Success("service", "LCD service library loaded: " + library);
    if (status == 0) {
        Success("service", "LCD service started");
        return;
    }
    // A successful load leaves this empty, and the line then ends with the status text.
    const std::string& why = GetServiceLoadError();
    Failure("service", "LCD service not started: " + StatusText(status) + (why.empty() ? "" : ": " + why));
}

void LinkLog::Connected(int32_t connection)
{
    if (!Listening())
        return;
    Success("connection", "connected to the LCD service (connection " + std::to_string(connection) + ")");
}

void LinkLog::NotConnected(uint32_t status)
{
    if (!Listening())
        return;
    // The line stays the same while the status does, so retrying on every tick adds nothing to the
    // log.
    Failure("connection", "not connected to the LCD service: " + StatusText(status) + "; trying again on every tick");
}

void LinkLog::ConnectionClosed()
{
    if (!Listening())
        return;
    // Goes through Success so that a following NotConnected is told even if its line was the last
    // failure before.
    Success("connection", "the LCD service closed the connection");
}

void LinkLog::DeviceArrived(int deviceType)
{
    if (!Listening())
        return;
    // The device's name is the topic, so the two keyboards' failures are remembered apart.
    Success(DeviceName(deviceType), DeviceName(deviceType) + " arrived");
}

void LinkLog::DeviceRemoved(int deviceType)
{
    if (!Listening())
        return;
    Success(DeviceName(deviceType), DeviceName(deviceType) + " removed");
}

void LinkLog::DeviceOpened(int deviceType, int32_t device)
{
    if (!Listening())
        return;
    Success(DeviceName(deviceType), DeviceName(deviceType) + " opened (device " + std::to_string(device) + ")");
}

void LinkLog::OpenFailed(int deviceType, uint32_t status)
{
    if (!Listening())
        return;
    Failure(DeviceName(deviceType),
            DeviceName(deviceType) + " not opened: " + StatusText(status) + "; trying again on every tick");
}

void LinkLog::SendFailed(int deviceType, uint32_t status)
{
    if (!Listening())
        return;
    // Mirrors CLCDOutput::HandleSendResult, which keeps the device open on this status alone and
    // closes it on other failures.
    const bool kept = status == RPC_S_PROTOCOL_ERROR;
    Failure(DeviceName(deviceType), DeviceName(deviceType) + ": a frame was not sent: " + StatusText(status) +
                                        (kept ? "" : "; reopening the device"));
}

// The service may announce anything; a flood of what the link cannot take
// must not fill the log, so the first of each kind is told and no other.
void LinkLog::UnknownDeviceType(uint32_t code, uint32_t deviceType)
{
    if (!Listening())
        return;
    const std::string what = code == NotifyDeviceArrival ? "arrival" : "removal";
    // The kind leaves out the type number: after an arrival of type 7, an arrival of type 9 is not
    // told, but a first removal still is.
    Once("unknown device type " + what, "the LCD service announced the " + what + " of a device of type " +
                                            std::to_string(deviceType) +
                                            ", which is no keyboard of this system; ignored");
}

void LinkLog::UnknownNotification(uint32_t code)
{
    if (!Listening())
        return;
    // The kind leaves out the code, so all unknown codes share a single line.
    Once("unknown notification", "the LCD service sent notification code " + std::to_string(code) +
                                     ", which this system does not know; ignored");
}
