/*
 * Encodes each frame as soon as it is set, into a buffer kept per device, and hands finished
 * messages to the writer one at a time.
 */
#include "services/virtual/OutboundQueue.h"

namespace lcd_virtual {

using lcd_protocol::Bytes;

OutboundQueue::OutboundQueue() {
  // Frame buffers circulate between the slots and the writer; each is large
  // enough for a colour frame, so none of them ever grows again.
  for (auto& f : frames_) f.reserve(lcd_protocol::kHeaderSize + lcd_protocol::kMaxBody);
  runs_.reserve(lcd_protocol::kColorHeight);
}

void OutboundQueue::setFrame(lcd_protocol::Device device, std::uint32_t priority, std::span<const std::uint8_t> bitmap,
                             const ChangedRows& changed) {
  const int i = index(device);
  if (framePending_[i]) {
    ++dropped_;
    // With rows 3 and 4 still waiting and row 9 new, the next encoding covers all three.
    unsent_[i] |= changed;
  } else {
    unsent_[i] = changed;
  }
  unsent_[i].runsToSend(runs_);
  if (lcd_protocol::rowsCostLess(device, runs_))
    lcd_protocol::encodeFrameRows(frames_[i], device, priority, bitmap.subspan(4), runs_);
  else
    lcd_protocol::encodeFrame(frames_[i], device, priority, bitmap);
  framePending_[i] = true;
}

bool OutboundQueue::popInto(Bytes& out, lcd_protocol::UniqueFd& descriptor) {
  descriptor.reset();
  if (!control_.empty()) {
    Control& next = control_.front();
    // Copied rather than moved, so that `out` keeps its large storage, which the swap below passes
    // on to a frame slot.
    out.assign(next.message.begin(), next.message.end());
    descriptor = std::move(next.descriptor);
    control_.pop_front();
    return true;
  }
  for (int turn = 0; turn < 2; ++turn) {
    const int i = (nextFrame_ + turn) % 2;
    if (!framePending_[i]) continue;
    out.swap(frames_[i]);
    framePending_[i] = false;
    // After device 0's frame, device 1 is looked at first, so steady frames for one cannot starve
    // the other.
    nextFrame_ = (i + 1) % 2;
    return true;
  }
  return false;
}

}  // namespace lcd_virtual
