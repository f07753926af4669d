#pragma once
// One live connection of this process to the emulator, and the reader thread
// that serves it. The thread reads the emulator's messages and delivers
// arrivals, removals and soft-button words through the registered callbacks,
// and writes what the applet's thread queued (opens, closes, frames), so that
// no table function ever waits on the socket. A frame the applet's thread
// writes itself when nothing waits to go out before it, straight from the
// caller's frame with a send that does not wait; what the socket does not
// take then is copied and left to the reader thread.
//
// Where the emulator took shared frames, each open hands it memory of its
// own, and a frame written by the applet's thread goes into a slot the
// emulator has released, with a small message naming its rows; with no slot
// free, or with the queue in use, it goes inline as before.
//
// Callbacks run on the reader thread with callbackMutex_ held, and a device or
// the link is taken off the books under that mutex: once close() or the
// destructor has returned, no callback for that device or link runs again.

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "abi/service_abi.h"
#include "services/protocol/ClientInbound.h"
#include "services/protocol/FramePieces.h"
#include "services/protocol/UniqueFd.h"
#include "services/virtual/ChangedRows.h"
#include "services/virtual/LastFrame.h"
#include "services/virtual/OutboundQueue.h"
#include "services/virtual/RefusalLog.h"
#include "services/virtual/SharedFrameSlots.h"

namespace lcd_virtual {

class EmulatorLink {
public:
  struct Notifications {
    int32_t connection = LCD_INVALID_HANDLE;
    NotificationCallback callback = nullptr;
    void* context = nullptr;
  };

  // `refusals` is told of the faults of the applet's frames and of the
  // emulator's messages; it outlives the link.
  EmulatorLink(lcd_protocol::UniqueFd socket, std::unique_ptr<lcd_protocol::ClientInbound> inbound,
               Notifications notifications, RefusalLog& refusals);
  // Stops the reader thread and waits for it.
  ~EmulatorLink();
  EmulatorLink(const EmulatorLink&) = delete;
  EmulatorLink& operator=(const EmulatorLink&) = delete;

  bool alive() const;

  // Asks the emulator to open a device and waits for its answer at most
  // `timeout`; or takes at once the open that the emulator granted to an
  // earlier request after it had timed out. On success `handle` is
  // registered for that device type.
  std::uint32_t open(lcd_protocol::Device device, int32_t handle, SoftButtonCallback callback, void* context,
                     std::chrono::milliseconds timeout);
  std::uint32_t close(int32_t handle);
  // With `area`, the frame differs from the one before only inside it.
  std::uint32_t send(int32_t handle, const DeviceBitmap* bitmap, std::uint32_t priority,
                     std::optional<std::span<const ServiceRect>> area = std::nullopt);
  bool knows(int32_t handle) const;

private:
  struct OpenDevice {
    int32_t handle = LCD_INVALID_HANDLE;
    SoftButtonCallback callback = nullptr;
    void* context = nullptr;
    // The open's shared frame memory, where the emulator took it. Shared so
    // that a frame being written keeps it while the reader thread forgets
    // the device.
    std::shared_ptr<SharedFrameSlots> slots;
  };
  struct PendingOpen {
    OpenDevice device;
    bool answered = false;
    bool abandoned = false;
    std::uint32_t status = 0;
  };
  struct Delivery {
    std::uint32_t code = 0;  // a notification code, or 0 for a button word
    lcd_protocol::Device device = lcd_protocol::Device::Mono;
    std::uint32_t word = 0;
  };

  void run();
  void finish();
  bool parseBuffered(std::vector<Delivery>& deliveries);
  bool readAvailable(std::vector<Delivery>& deliveries);
  void handle(const lcd_protocol::EmulatorMessage& m, std::vector<Delivery>& deliveries);
  void answerOpen(lcd_protocol::Device device, std::uint32_t status, bool shared);
  // Memory for a new open, where the emulator takes it and the system makes it.
  std::unique_ptr<lcd_protocol::FrameMemory> makeMemory(lcd_protocol::Device device);
  // Writes queued messages until the queue is empty or the socket is full;
  // false when the socket failed. The caller holds writeMutex_.
  bool writeAvailable();
  // On the applet's thread, after queueing a frame.
  void writeOrWake();
  // On the applet's thread: writes the frame from the caller's memory when
  // nothing is being written or waits to be; false when it must be queued.
  bool writeNow(lcd_protocol::Device device, std::uint32_t priority, std::span<const std::uint8_t> record,
                const ChangedRows& changed, SharedFrameSlots* slots);
  // The message of a frame whose runs_ are written into `slot`; the caller
  // holds writeMutex_.
  std::span<const std::uint8_t> sharedMessage(lcd_protocol::Device device, std::uint32_t priority,
                                              std::span<const std::uint8_t> record, SharedFrameSlots& slots,
                                              std::uint32_t slot);
  void deliver(const std::vector<Delivery>& deliveries);
  void wake();
  std::optional<lcd_protocol::Device> deviceOf(int32_t handle) const;

  lcd_protocol::UniqueFd socket_;
  lcd_protocol::UniqueFd wakeFd_;
  std::unique_ptr<lcd_protocol::ClientInbound> inbound_;
  // The emulator's welcome took shared frames.
  const bool sharedFrames_;
  const Notifications notifications_;
  RefusalLog& refusals_;

  mutable std::mutex mutex_;  // the members from here to callbackMutex_
  std::condition_variable answered_;
  std::array<std::optional<OpenDevice>, 2> devices_;
  std::array<std::deque<std::shared_ptr<PendingOpen>>, 2> pendingOpens_;
  // Per device: the emulator holds an open for us that no handle stands for
  // yet, granted after its caller had stopped waiting.
  std::array<bool, 2> lateOpens_{};
  std::array<std::shared_ptr<SharedFrameSlots>, 2> lateSlots_;
  OutboundQueue outbound_;
  bool dead_ = false;
  bool stopping_ = false;
  bool unresponsive_ = false;

  std::mutex callbackMutex_;

  // Touched by the applet's thread only: the last frame sent per device.
  std::array<LastFrame, 2> lastFrame_{LastFrame(lcd_protocol::Device::Mono), LastFrame(lcd_protocol::Device::Color)};
  std::array<std::uint32_t, 2> lastPriority_{};

  // Held by whoever writes to the socket; taken before mutex_.
  std::mutex writeMutex_;
  // Guarded by writeMutex_: the message being written and the descriptor
  // that goes with its first bytes, the pieces and runs of a frame written
  // straight from the caller's memory, and a shared frame's message.
  lcd_protocol::Bytes writing_;
  std::size_t written_ = 0;
  lcd_protocol::UniqueFd writingDescriptor_;
  lcd_protocol::FramePieces pieces_;
  std::vector<lcd_protocol::RowRun> runs_;
  lcd_protocol::SharedRows sharedRows_;
  lcd_protocol::Bytes sharedMessage_;

  std::thread thread_;
};

}  // namespace lcd_virtual
