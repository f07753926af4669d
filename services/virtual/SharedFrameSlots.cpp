#include "services/virtual/SharedFrameSlots.h"

namespace lcd_virtual {

// The counts wrap: a slot is released when the emulator's count is not
// behind the slot's last message.
bool SharedFrameSlots::released(std::uint32_t slot, std::uint32_t copied) const {
  return static_cast<std::int32_t>(copied - lastUse_[slot]) >= 0;
}

std::optional<std::uint32_t> SharedFrameSlots::freeSlot() const {
  const std::uint32_t copied = memory_->copied();
  for (std::uint32_t turn = 1; turn <= lcd_protocol::kSharedSlots; ++turn) {
    const std::uint32_t slot = (lastSlot_ + turn) % lcd_protocol::kSharedSlots;
    if (released(slot, copied)) return slot;
  }
  return std::nullopt;
}

void SharedFrameSlots::sent(std::uint32_t slot) {
  lastUse_[slot] = ++sent_;
  lastSlot_ = slot;
}

}  // namespace lcd_virtual
