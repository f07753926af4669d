#pragma once
// What the library still has to write to the emulator: control messages in
// order, and at most one frame per device. A new frame replaces a frame of the
// same device that has not started to go out, so a slow emulator costs dropped
// frames and never a growing queue. Not thread-safe: its owner locks.
//
// A frame goes out as the rows that changed since the frame before it, or
// whole where that is no larger. A frame that replaces one still waiting
// carries the rows of both, taken from the newer, so that the emulator, which
// never sees the replaced frame, misses none of its rows.

#include <array>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "services/protocol/MessageCodec.h"
#include "services/protocol/UniqueFd.h"
#include "services/virtual/ChangedRows.h"

namespace lcd_virtual {

class OutboundQueue {
public:
  OutboundQueue();

  // `descriptor`, where given, goes out beside the message's bytes.
  void pushControl(lcd_protocol::Bytes message, lcd_protocol::UniqueFd descriptor = {}) {
    control_.push_back({std::move(message), std::move(descriptor)});
  }
  // `bitmap` is the device's whole DeviceBitmap record; `changed` the rows in
  // which it differs from the device's previous frame (all of them for the
  // first frame after an open).
  void setFrame(lcd_protocol::Device device, std::uint32_t priority, std::span<const std::uint8_t> bitmap,
                const ChangedRows& changed);
  void dropFrame(lcd_protocol::Device device) { framePending_[index(device)] = false; }

  bool empty() const { return control_.empty() && !framePending_[0] && !framePending_[1]; }

  // Moves the next message into `out` (whose storage is reused) and the
  // descriptor that goes with it, if any, into `descriptor`: control messages
  // first, then the devices' frames in turn. False when empty.
  bool popInto(lcd_protocol::Bytes& out, lcd_protocol::UniqueFd& descriptor);

  // Frames that were replaced before they went out.
  std::uint64_t droppedFrames() const { return dropped_; }

private:
  static int index(lcd_protocol::Device d) { return lcd_protocol::deviceIndex(d); }

  struct Control {
    lcd_protocol::Bytes message;
    lcd_protocol::UniqueFd descriptor;
  };

  std::deque<Control> control_;
  std::array<lcd_protocol::Bytes, 2> frames_;
  std::array<bool, 2> framePending_{};
  // The rows that the waiting frame of each device carries.
  std::array<ChangedRows, 2> unsent_;
  std::vector<lcd_protocol::RowRun> runs_;
  int nextFrame_ = 0;
  std::uint64_t dropped_ = 0;
};

}  // namespace lcd_virtual
