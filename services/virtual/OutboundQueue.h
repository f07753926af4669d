#pragma once
// What the library still has to write to the emulator: control messages in
// order, and at most one frame per device. A new frame replaces a frame of the
// same device that has not started to go out, so a slow emulator costs dropped
// frames and never a growing queue. Not thread-safe: its owner locks.

#include <array>
#include <cstdint>
#include <deque>
#include <span>

#include "services/protocol/MessageCodec.h"

namespace lcd_virtual {

class OutboundQueue {
public:
  OutboundQueue();

  void pushControl(lcd_protocol::Bytes message) { control_.push_back(std::move(message)); }
  void setFrame(lcd_protocol::Device device, std::uint32_t priority, std::span<const std::uint8_t> bitmap);
  void dropFrame(lcd_protocol::Device device) { framePending_[index(device)] = false; }

  bool empty() const { return control_.empty() && !framePending_[0] && !framePending_[1]; }

  // Moves the next message into `out` (whose storage is reused): control
  // messages first, then the devices' frames in turn. False when empty.
  bool popInto(lcd_protocol::Bytes& out);

  // Frames that were replaced before they went out.
  std::uint64_t droppedFrames() const { return dropped_; }

private:
  static int index(lcd_protocol::Device d) { return lcd_protocol::deviceIndex(d); }

  std::deque<lcd_protocol::Bytes> control_;
  std::array<lcd_protocol::Bytes, 2> frames_;
  std::array<bool, 2> framePending_{};
  int nextFrame_ = 0;
  std::uint64_t dropped_ = 0;
};

}  // namespace lcd_virtual
