// A scriptable LCD service for the tests, built as a shared library so that the
// system loads it exactly as it loads a real one. Like a real service it
// delivers notifications and soft-button words from a thread of its own, and it
// keeps the ABI's promises about when callbacks stop.

#include "abi/service_abi.h"
#include "tests/lcd/device/fake_service/FakeServiceControl.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace {

constexpr uint32_t invalidHandle = 6;
constexpr uint32_t invalidParameter = 87;
// Handles count up from these two bases, so the first connection is 10 and the first device is
// 100, and a logged call shows at a glance which kind it names.
constexpr int32_t firstConnection = 10;
constexpr int32_t firstDevice = 100;

struct Connection {
    NotificationCallback callback = nullptr;
    void* context = nullptr;
};

struct Device {
    int32_t connection = -1;
    int32_t type = 0;
    SoftButtonCallback callback = nullptr;
    void* context = nullptr;
};

// The meaning of the three words depends on the kind. A notification carries its code and two
// parameters, soft buttons carry the device type and the button word with `c` left at 0, and a
// connection loss uses none of them.
struct Item {
    enum Kind { Notification, SoftButtons, ConnectionLoss } kind;
    uint32_t a;
    uint32_t b;
    uint32_t c;
};

// Calls from the program under test and from the tests meet here under `mutex`, while callbacks
// run on the service's thread under `deliverMutex` alone. A callback may therefore call Open or
// Send, but not Close, Disconnect or Stop, which would wait for the very delivery they are called
// from.
class FakeService final : public FakeServiceControl {
public:
    // ---- the table's side ----

    uint32_t Start()
    {
        std::lock_guard lock(mutex);
        // A scripted refusal comes before the thread is made, so a refused Start leaves nothing to
        // stop.
        if (startStatus != 0)
            return Refuse("Start", startStatus);
        Log("Start");
        stopping = false;
        // The new thread first waits for `mutex`, so it sees `stopping` already cleared. Two
        // successful Starts need a Stop between them, since assigning to a std::thread that is
        // still joinable terminates the process.
        thread = std::thread([this] { Run(); });
        return 0;
    }

    // Discards what is still queued, counting it neither as delivered nor as dropped, and waits
    // for a callback in progress. Returns 0 even when no thread was started.
    uint32_t Stop()
    {
        {
            std::lock_guard lock(mutex);
            Log("Stop");
            stopping = true;
            queue.clear();
        }
        wake.notify_all();
        // The join happens with `mutex` released, because the thread needs it to wake, see
        // `stopping` and finish a delivery.
        if (thread.joinable())
            thread.join();
        std::lock_guard delivering(deliverMutex);
        std::lock_guard lock(mutex);
        connections.clear();
        devices.clear();
        // The queue is empty now, so a WaitDelivered still waiting can return true.
        idle.notify_all();
        return 0;
    }

    // Remembers the callback under a new handle and queues one arrival for each present device.
    // The arrivals go through the ordinary queue, so a connection made earlier hears them again
    // too. On a refusal the context is left as it was.
    uint32_t Connect(ConnectContext* context)
    {
        std::lock_guard lock(mutex);
        if (!context)
            return Refuse("Connect", invalidParameter);
        if (connectStatus != 0)
            return Refuse("Connect", connectStatus);
        int32_t handle = nextConnection++;
        connections[handle] = {context->notificationCallback, context->notificationContext};
        name = context->name ? std::u16string(context->name) : std::u16string();
        // Written while `mutex` is held, so the handle is in place before an arrival can be
        // delivered, even if that happens before Connect returns.
        context->connection = handle;
        Log("Connect " + std::to_string(handle));
        for (int32_t type : presentDevices)
            queue.push_back({Item::Notification, NotifyDeviceArrival, static_cast<uint32_t>(type), 0});
        wake.notify_all();
        return 0;
    }

    // Taking `deliverMutex` first makes this wait for a callback in progress. Once it returns, the
    // connection and the devices opened on it are gone, so no later item can reach them.
    uint32_t Disconnect(int32_t connection)
    {
        std::lock_guard delivering(deliverMutex);
        std::lock_guard lock(mutex);
        std::string call = "Disconnect " + std::to_string(connection);
        if (connections.erase(connection) == 0)
            return Refuse(call, invalidHandle);
        std::erase_if(devices, [&](const auto& entry) { return entry.second.connection == connection; });
        Log(call);
        return 0;
    }

    // The checks run in a fixed order: null context, device type, connection, then the scripted
    // status. A bad type is thus reported as an invalid parameter even on an unknown connection.
    // The same type may be opened more than once, each time under a new handle.
    uint32_t Open(OpenContext* context)
    {
        std::lock_guard lock(mutex);
        if (!context)
            return Refuse("Open", invalidParameter);
        std::string call = "Open " + std::to_string(context->deviceType) + " on " + std::to_string(context->connection);
        if (context->deviceType != DeviceTypeMono && context->deviceType != DeviceTypeColor)
            return Refuse(call, invalidParameter);
        if (!connections.contains(context->connection))
            return Refuse(call, invalidHandle);
        // Looking up a type without a scripted status inserts 0, which lets the open go ahead.
        if (uint32_t status = openStatus[context->deviceType]; status != 0)
            return Refuse(call, status);
        int32_t handle = nextDevice++;
        devices[handle] = {context->connection, context->deviceType, context->softButtonCallback,
                           context->softButtonContext};
        context->device = handle;
        Log(call + " -> " + std::to_string(handle));
        return 0;
    }

    uint32_t Close(int32_t device)
    {
        std::lock_guard delivering(deliverMutex);
        std::lock_guard lock(mutex);
        std::string call = "Close " + std::to_string(device);
        if (devices.erase(device) == 0)
            return Refuse(call, invalidHandle);
        Log(call);
        return 0;
    }

    // The frame is recorded before the device and the scripted status are checked, so LastFrame
    // also returns a frame that was refused. Only an accepted one reaches Show and the list of
    // shown frames.
    uint32_t Send(int32_t device, const DeviceBitmap* bitmap, uint32_t priority)
    {
        std::lock_guard lock(mutex);
        if (!bitmap)
            return Refuse("Send " + std::to_string(device), invalidParameter);
        std::string call = "Send " + std::to_string(device) + " format " + std::to_string(bitmap->format) +
                           " priority " + std::to_string(priority);
        Record(device, *bitmap, priority);
        if (!devices.contains(device))
            return Refuse(call, ERROR_DEVICE_NOT_CONNECTED);
        if (sendStatus != 0)
            return Refuse(call, sendStatus);
        Show();
        Log(call);
        return 0;
    }

    // Believes the area, as a service may: only the pixels inside it are
    // taken from the bitmap, the others stay those the device shows.
    uint32_t SendArea(int32_t device, const DeviceBitmap* bitmap, uint32_t priority, const ServiceRect* area,
                      uint32_t areaCount)
    {
        std::lock_guard lock(mutex);
        // A null area is accepted when the count is 0; the frame then keeps the pixels already
        // showing.
        if (!bitmap || (!area && areaCount != 0))
            return Refuse("Send " + std::to_string(device) + " area", invalidParameter);
        std::string call = "Send " + std::to_string(device) + " format " + std::to_string(bitmap->format) +
                           " priority " + std::to_string(priority) + " area " + std::to_string(areaCount);
        // Without an earlier frame on this device there is nothing to keep, so the whole bitmap is
        // taken and the area is ignored.
        const auto showing = lastShown.find(device);
        if (showing == lastShown.end()) {
            Record(device, *bitmap, priority);
        } else {
            // A copy, because the entry in `shown` must stay as it was displayed. It comes from
            // the last frame shown, not the last one recorded, so a refused send leaves no trace
            // in the next one.
            FakeFrame previous = shown[showing->second];
            Record(device, *bitmap, priority);
            // After the swap `frame` holds the old pixels and `previous` the whole new bitmap.
            // Copying each rectangle across then yields the old picture changed only inside the
            // area.
            std::swap(previous.pixels, frame.pixels);
            for (uint32_t i = 0; i < areaCount; ++i)
                CopyRect(previous.pixels, area[i]);
        }
        if (!devices.contains(device))
            return Refuse(call, ERROR_DEVICE_NOT_CONNECTED);
        if (sendStatus != 0)
            return Refuse(call, sendStatus);
        Show();
        Log(call);
        return 0;
    }

    // The flag is only logged, so a test checks it through Calls.
    uint32_t SetFlag(int32_t device, int32_t flag)
    {
        std::lock_guard lock(mutex);
        std::string call = "Flag " + std::to_string(device) + " " + std::to_string(flag);
        if (!devices.contains(device))
            return Refuse(call, invalidHandle);
        Log(call);
        return 0;
    }

    // ---- the tests' side ----

    void SpeakVersion6(bool speak) override { Set(version6, speak); }
    bool SpeaksVersion6()
    {
        std::lock_guard lock(mutex);
        return version6;
    }

    // Puts the script, the records and the handle counters back to their first state, but leaves
    // the thread running. A callback in progress still adds to the counts afterwards, so the
    // counts start from 0 reliably only when nothing is being delivered.
    void Reset() override
    {
        std::lock_guard lock(mutex);
        version6 = true;
        startStatus = connectStatus = sendStatus = 0;
        openStatus.clear();
        presentDevices.clear();
        calls.clear();
        frame = {};
        shown.clear();
        // Must be cleared together with `shown`, whose positions it holds.
        lastShown.clear();
        accepted = 0;
        name.clear();
        connections.clear();
        devices.clear();
        queue.clear();
        nextConnection = firstConnection;
        nextDevice = firstDevice;
        delivered = dropped = 0;
    }

    // A scripted status stays in force for later calls until it is set to 0 or Reset is called.
    void SetStartStatus(uint32_t status) override { Set(startStatus, status); }
    void SetConnectStatus(uint32_t status) override { Set(connectStatus, status); }
    void SetSendStatus(uint32_t status) override { Set(sendStatus, status); }
    // Read when a connection is made; connections that already exist are not told of the new list.
    void SetPresentDevices(std::vector<int32_t> deviceTypes) override
    {
        std::lock_guard lock(mutex);
        presentDevices = std::move(deviceTypes);
    }

    void SetOpenStatus(int32_t deviceType, uint32_t status) override
    {
        std::lock_guard lock(mutex);
        openStatus[deviceType] = status;
    }

    std::vector<std::string> Calls() override
    {
        std::lock_guard lock(mutex);
        return calls;
    }

    void ClearCalls() override
    {
        std::lock_guard lock(mutex);
        calls.clear();
    }

    // Frames of all devices in one list, in the order shown. A frame that changed nothing on its
    // device is not in it.
    std::vector<FakeFrame> ShownFrames() override
    {
        std::lock_guard lock(mutex);
        return shown;
    }

    size_t ShownFrameCount() override
    {
        std::lock_guard lock(mutex);
        return shown.size();
    }

    // Counts accepted sends even when the screen stayed the same: one frame sent twice at the same
    // priority gives 2 here and 1 in ShownFrameCount.
    uint64_t FramesAccepted() override
    {
        std::lock_guard lock(mutex);
        return accepted;
    }

    // The frame last recorded, refused or not. After an area send to a device already showing
    // something, it is the combined picture rather than the bitmap passed in.
    FakeFrame LastFrame() override
    {
        std::lock_guard lock(mutex);
        return frame;
    }

    std::u16string ConnectedName() override
    {
        std::lock_guard lock(mutex);
        return name;
    }

    // The map is ordered by handle, so among several devices of the type this finds the one opened
    // first. Returns -1 when none is open.
    int32_t DeviceOfType(int32_t deviceType) override
    {
        std::lock_guard lock(mutex);
        for (const auto& [handle, device] : devices)
            if (device.type == deviceType)
                return handle;
        return -1;
    }

    void QueueNotification(uint32_t code, uint32_t param1, uint32_t param2) override
    {
        Queue({Item::Notification, code, param1, param2});
    }

    // The device is looked up at delivery, so one opened after this call can still receive the
    // buttons.
    void QueueSoftButtons(int32_t deviceType, uint32_t buttons) override
    {
        Queue({Item::SoftButtons, static_cast<uint32_t>(deviceType), buttons, 0});
    }

    void QueueConnectionLoss() override { Queue({Item::ConnectionLoss, 0, 0, 0}); }

    // An empty queue is not enough, since an item leaves the queue before its callback runs;
    // `inFlight` covers that gap. Returns false when the time runs out, as it does for items
    // queued with no thread running.
    bool WaitDelivered(unsigned timeoutMilliseconds) override
    {
        std::unique_lock lock(mutex);
        return idle.wait_for(lock, std::chrono::milliseconds(timeoutMilliseconds),
                             [this] { return queue.empty() && !inFlight; });
    }

    // Counts callbacks made, not items: one notification heard by two connections adds 2.
    uint64_t Delivered() override
    {
        std::lock_guard lock(mutex);
        return delivered;
    }

    // Counts items that reached no callback at all.
    uint64_t Dropped() override
    {
        std::lock_guard lock(mutex);
        return dropped;
    }

    // True from a successful Start until Stop has joined the thread.
    bool ThreadRunning() override
    {
        std::lock_guard lock(mutex);
        return thread.joinable();
    }

private:
    // Holds `mutex`.
    void Log(const std::string& call) { calls.push_back(call); }
    // Logs the failure and hands the status back, so that a caller can refuse in one return
    // statement. The caller holds `mutex`.
    uint32_t Refuse(const std::string& call, uint32_t status)
    {
        Log(call + " failed " + std::to_string(status));
        return status;
    }

    template <typename T>
    void Set(T& field, T value)
    {
        std::lock_guard lock(mutex);
        field = value;
    }

    // Holds `mutex`.
    void Record(int32_t device, const DeviceBitmap& bitmap, uint32_t priority)
    {
        // The size follows from the format alone, so the sender must supply that many bytes
        // directly behind the header. An unknown format records no pixels.
        size_t bytes = bitmap.format == BitmapFormatMono    ? LCD_MONO_PIXEL_BYTES
                       : bitmap.format == BitmapFormatColor ? LCD_COLOR_PIXEL_BYTES
                                                            : 0;
        const auto* pixels = reinterpret_cast<const uint8_t*>(&bitmap) + sizeof(DeviceBitmap);
        frame.device = device;
        frame.format = bitmap.format;
        frame.priority = priority;
        frame.pixels.assign(pixels, pixels + bytes);
    }

    // Copies the rectangle, clipped to the screen, from `from` (the whole
    // bitmap just sent) into the frame recorded.
    // Holds `mutex`.
    void CopyRect(const std::vector<uint8_t>& from, const ServiceRect& r)
    {
        const bool mono = frame.format == BitmapFormatMono;
        const int width = mono ? LCD_MONO_WIDTH : LCD_COLOR_WIDTH;
        const int height = mono ? LCD_MONO_HEIGHT : LCD_COLOR_HEIGHT;
        const size_t pixelBytes = mono ? 1 : 4;
        // Clamping keeps the copy inside the screen: a rectangle from -5 to 10 copies columns 0 to
        // 9, and one wholly outside becomes empty.
        const int left = std::clamp(r.left, 0, width), right = std::clamp(r.right, 0, width);
        const int top = std::clamp(r.top, 0, height), bottom = std::clamp(r.bottom, 0, height);
        // Different sizes mean the two pictures are not of one format, and copying rows would run
        // past the smaller one. An empty width must stop here as well, because a negative one
        // would turn into a huge byte count; an empty height just skips the loop.
        if (from.size() != frame.pixels.size() || right <= left)
            return;
        for (int y = top; y < bottom; ++y) {
            // In colour, row 1 with left 2 starts at byte (width + 2) * 4.
            const size_t at = (size_t(y) * width + left) * pixelBytes;
            std::memcpy(frame.pixels.data() + at, from.data() + at, size_t(right - left) * pixelBytes);
        }
    }

    // The frame just recorded, on its device's screen.
    void Show()
    {
        ++accepted;
        const auto last = lastShown.find(frame.device);
        if (last != lastShown.end()) {
            const FakeFrame& showing = shown[last->second];
            // A change of priority alone still counts as a new frame.
            if (showing.priority == frame.priority && showing.pixels == frame.pixels)
                return;
        }
        // The size before the push is the index the new frame is about to get, so this line must
        // come first. An index stays valid when the vector grows, where a pointer would not.
        lastShown[frame.device] = shown.size();
        shown.push_back(frame);
    }

    void Queue(const Item& item)
    {
        {
            std::lock_guard lock(mutex);
            queue.push_back(item);
        }
        wake.notify_all();
    }

    // The service's thread: one item at a time, in queue order.
    void Run()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !queue.empty(); });
            // Tested before the queue is read, so a stop wins over items still waiting.
            if (stopping)
                return;
            Item item = queue.front();
            queue.pop_front();
            // Set under the same hold of `mutex` as the pop, so no waiter sees an empty queue
            // before the item counts as in flight.
            inFlight = true;
            // Deliver takes `deliverMutex` and then `mutex`, so holding `mutex` here would break
            // the lock order and block the thread on itself.
            lock.unlock();
            Deliver(item);
            lock.lock();
            inFlight = false;
            idle.notify_all();
        }
    }

    // Callbacks run under deliverMutex, so that a close or a disconnect on the
    // caller's thread waits for a callback in progress and none follows it.
    void Deliver(const Item& item)
    {
        std::lock_guard delivering(deliverMutex);
        switch (item.kind) {
        case Item::Notification:
            Notify(Receivers(false), item.a, item.b, item.c);
            break;
        case Item::ConnectionLoss:
            // The connections are forgotten before the callbacks run, so a callback that uses its
            // old handle is refused as it would be after a real loss.
            Notify(Receivers(true), NotifyCloseConnection, 0, 0);
            break;
        case Item::SoftButtons:
            SendButtons(static_cast<int32_t>(item.a), item.b);
            break;
        }
    }

    // The connections to notify; a loss forgets them and their devices first.
    std::map<int32_t, Connection> Receivers(bool lose)
    {
        std::lock_guard lock(mutex);
        // A copy, so that the callbacks can run without `mutex` and may change the connections
        // meanwhile.
        std::map<int32_t, Connection> receivers = connections;
        if (lose) {
            connections.clear();
            devices.clear();
        }
        return receivers;
    }

    void Notify(const std::map<int32_t, Connection>& receivers, uint32_t code, uint32_t param1, uint32_t param2)
    {
        uint64_t made = 0;
        for (const auto& [handle, connection] : receivers) {
            if (!connection.callback)
                continue;
            connection.callback(handle, connection.context, code, param1, param2, 0, 0);
            ++made;
        }
        Count(made);
    }

    // Picks the open device of the type with the lowest handle that has a callback, passing over
    // those without one. The entry is copied so that the callback runs with `mutex` released.
    void SendButtons(int32_t deviceType, uint32_t buttons)
    {
        int32_t handle = -1;
        Device device;
        {
            std::lock_guard lock(mutex);
            for (const auto& [h, d] : devices)
                if (d.type == deviceType && d.callback) {
                    handle = h;
                    device = d;
                    break;
                }
        }
        if (handle != -1)
            device.callback(handle, buttons, device.context);
        Count(handle != -1 ? 1 : 0);
    }

    // Called once per item with the number of callbacks it led to: 2 adds 2 to `delivered`, and 0
    // adds 1 to `dropped`.
    void Count(uint64_t made)
    {
        std::lock_guard lock(mutex);
        if (made == 0)
            ++dropped;
        delivered += made;
    }

    std::mutex deliverMutex;  // taken before `mutex`, never after
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::thread thread;
    bool stopping = false;
    bool inFlight = false;
    std::deque<Item> queue;

    uint32_t startStatus = 0;
    uint32_t connectStatus = 0;
    uint32_t sendStatus = 0;
    bool version6 = true;
    std::map<int32_t, uint32_t> openStatus;
    std::vector<int32_t> presentDevices;

    std::map<int32_t, Connection> connections;
    std::map<int32_t, Device> devices;
    // Not set back by Stop, so a handle from before a restart stays invalid until Reset starts the
    // numbering again.
    int32_t nextConnection = firstConnection;
    int32_t nextDevice = firstDevice;

    std::vector<std::string> calls;
    FakeFrame frame;
    std::vector<FakeFrame> shown;
    // Index into `shown` of the frame each device handle shows.
    std::map<int32_t, size_t> lastShown;
    uint64_t accepted = 0;
    std::u16string name;
    uint64_t delivered = 0;
    uint64_t dropped = 0;
};

// At namespace scope rather than as a function's static, so that the library
// can be unloaded: a local static of an inline function would pin it in memory.
FakeService service;

// The table's functions, named after their slots so that the table is filled
// from the ABI's list of slots.
struct FakeSlots {
    static uint32_t ServiceStart() { return service.Start(); }
    static uint32_t ServiceStop() { return service.Stop(); }
    static uint32_t ServiceConnect(ConnectContext* context) { return service.Connect(context); }
    static uint32_t ServiceDisconnect(int32_t connection) { return service.Disconnect(connection); }
    static uint32_t ServiceCloseDevice(int32_t device) { return service.Close(device); }
    static uint32_t ServiceSendBitmap(int32_t device, const DeviceBitmap* bitmap, uint32_t priority)
    {
        return service.Send(device, bitmap, priority);
    }
    static uint32_t ServiceSetDeviceFlag(int32_t device, int32_t flag) { return service.SetFlag(device, flag); }
    static uint32_t ServiceOpenDevice(OpenContext* context) { return service.Open(context); }
    static uint32_t ServiceSendBitmapArea(int32_t device, const DeviceBitmap* bitmap, uint32_t priority,
                                          const ServiceRect* area, uint32_t areaCount)
    {
        return service.SendArea(device, bitmap, priority, area, areaCount);
    }
};

constexpr ServiceFunctionTableV6 table = ServiceTableV6Of<FakeSlots>();

}  // namespace

// Version 6 can be switched off by the test, and asking for it then gives null as for an unknown
// version, so a caller's fallback to the older version can be tried. The table belongs to the
// library and is valid only while that stays loaded.
extern "C" __attribute__((visibility("default"))) const ServiceFunctionTable* GetInterface(uint32_t version)
{
    if (version == LCD_SERVICE_INTERFACE_VERSION_6)
        return service.SpeaksVersion6() ? &table.base : nullptr;
    return version == LCD_SERVICE_INTERFACE_VERSION ? &table.base : nullptr;
}

// Exported under a plain C name so that a test can look it up in the loaded library. It returns
// the same object that the table's functions act on, which the caller must not delete.
extern "C" __attribute__((visibility("default"))) FakeServiceControl* FakeServiceGetControl()
{
    return &service;
}
