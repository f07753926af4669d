/*
 * Answers the LCD service's calls with plain functions in the process, so that drawing code runs
 * unchanged and its frames land in memory. Connecting announces both keyboards through the
 * caller's callback, opening one gives a handle equal to its type, and sending a bitmap to that
 * handle copies its pixels into that keyboard's buffer, which LastFrame reads. The two buffers are
 * shared by the whole process and outlast a disconnect or a stop, so a later session still finds
 * the old frame until it sends its own.
 */
#include "applet/modes/OfflineService.h"

#include <cstring>

namespace {

constexpr int32_t kConnection = 1;
// A device's handle is its type, so that a frame finds its keyboard.
constexpr int32_t kMonoDevice = DeviceTypeMono;
constexpr int32_t kColorDevice = DeviceTypeColor;

std::vector<uint8_t> monoFrame;
std::vector<uint8_t> colorFrame;

}  // namespace

// The functions that answer 0, success, without doing anything have no state to keep here: no
// connection or device is ever really held.
struct OfflineService::Slots {
    static uint32_t ServiceStart() { return 0; }
    static uint32_t ServiceStop() { return 0; }
    static uint32_t ServiceConnect(ConnectContext* context);
    static uint32_t ServiceDisconnect(int32_t) { return 0; }
    static uint32_t ServiceCloseDevice(int32_t) { return 0; }
    static uint32_t ServiceSendBitmap(int32_t device, const DeviceBitmap* bitmap, uint32_t priority);
    static uint32_t ServiceSetDeviceFlag(int32_t, int32_t) { return 0; }
    static uint32_t ServiceOpenDevice(OpenContext* context);
};

const ServiceFunctionTable* OfflineService::Table()
{
    // Static, so the pointer handed out stays valid for the whole run.
    static constexpr ServiceFunctionTable table = ServiceTableOf<Slots>();
    return &table;
}

const std::vector<uint8_t>& OfflineService::LastFrame(int32_t deviceType)
{
    // Any type but mono reads the colour buffer. The reference stays good, but the next frame sent
    // to that keyboard replaces what it shows.
    return deviceType == DeviceTypeMono ? monoFrame : colorFrame;
}

uint32_t OfflineService::Slots::ServiceConnect(ConnectContext* context)
{
    context->connection = kConnection;
    // Both keyboards are plugged in: the connection queues their arrival and
    // opens them at its next update.
    if (context->notificationCallback != nullptr) {
        context->notificationCallback(kConnection, context->notificationContext, NotifyDeviceArrival, DeviceTypeMono, 0,
                                      0, 0);
        context->notificationCallback(kConnection, context->notificationContext, NotifyDeviceArrival, DeviceTypeColor,
                                      0, 0, 0);
    }
    return 0;
}

uint32_t OfflineService::Slots::ServiceOpenDevice(OpenContext* context)
{
    if (context->deviceType != DeviceTypeMono && context->deviceType != DeviceTypeColor) {
        return ERROR_DEVICE_NOT_CONNECTED;
    }
    context->device = context->deviceType == DeviceTypeMono ? kMonoDevice : kColorDevice;
    return 0;
}

uint32_t OfflineService::Slots::ServiceSendBitmap(int32_t device, const DeviceBitmap* bitmap, uint32_t)
{
    // Handle and format must agree: a colour bitmap sent to the mono handle is refused and leaves
    // both buffers as they were.
    const bool mono = device == kMonoDevice && bitmap->format == BitmapFormatMono;
    const bool color = device == kColorDevice && bitmap->format == BitmapFormatColor;
    if (!mono && !color) {
        return ERROR_DEVICE_NOT_CONNECTED;
    }
    const size_t size = mono ? LCD_MONO_PIXEL_BYTES : LCD_COLOR_PIXEL_BYTES;
    // The pixels lie directly behind the header, so bitmap + 1 points at the first. The size comes
    // from the format, not from the header, so the sender must supply a full frame.
    const auto* pixels = reinterpret_cast<const uint8_t*>(bitmap + 1);
    (mono ? monoFrame : colorFrame).assign(pixels, pixels + size);
    return 0;
}
