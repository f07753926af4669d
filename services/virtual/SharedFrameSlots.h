#pragma once
// The library's side of one open device's shared frame memory: which of its
// slots the emulator has released. Each SharedRows message names a slot; a
// slot is free once the emulator's count of copied messages has reached the
// last message that named it, so that a frame written into it never changes
// rows that the emulator may still be copying. Used by the applet's thread
// alone; the count is the only thing read from the memory, and a wrong one
// costs at most that emulator's own picture.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "services/protocol/FrameMemory.h"

namespace lcd_virtual {

class SharedFrameSlots {
public:
  explicit SharedFrameSlots(std::unique_ptr<lcd_protocol::FrameMemory> memory) : memory_(std::move(memory)) {}

  lcd_protocol::FrameMemory& memory() { return *memory_; }
  // A slot the emulator has released, the one used less recently where both
  // are; nothing while the emulator still copies from both.
  std::optional<std::uint32_t> freeSlot() const;
  // A message that names `slot` has gone out.
  void sent(std::uint32_t slot);

private:
  bool released(std::uint32_t slot, std::uint32_t copied) const;

  std::unique_ptr<lcd_protocol::FrameMemory> memory_;
  // Messages sent on this memory, and per slot the number of the last one
  // that named it (0: none has).
  std::uint32_t sent_ = 0;
  std::array<std::uint32_t, lcd_protocol::kSharedSlots> lastUse_{};
  std::uint32_t lastSlot_ = lcd_protocol::kSharedSlots - 1;
};

}  // namespace lcd_virtual
