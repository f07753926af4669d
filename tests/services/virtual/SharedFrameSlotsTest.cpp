// The library's choice of a shared slot: a slot is written only once the
// emulator has copied every message that named it; with both in use the
// frame goes inline. The emulator's side is a second mapping of the memory.

#include <gtest/gtest.h>

#include "services/virtual/SharedFrameSlots.h"

using lcd_protocol::Device;
using lcd_protocol::FrameMemory;
using lcd_virtual::SharedFrameSlots;

namespace {

class SharedSlots : public testing::Test {
protected:
  void SetUp() override {
    std::string error;
    auto memory = FrameMemory::create(Device::Color, error);
    ASSERT_TRUE(memory) << error;
    emulator = FrameMemory::adopt(Device::Color, memory->takeDescriptor(), error);
    ASSERT_TRUE(emulator) << error;
    slots = std::make_unique<SharedFrameSlots>(std::move(memory));
  }

  // Sends a message on the slot the library picks, which must be `expected`.
  void sendOn(std::uint32_t expected) {
    const auto slot = slots->freeSlot();
    ASSERT_TRUE(slot);
    EXPECT_EQ(*slot, expected);
    slots->sent(*slot);
  }

  std::unique_ptr<FrameMemory> emulator;
  std::unique_ptr<SharedFrameSlots> slots;
};

}  // namespace

TEST_F(SharedSlots, SlotsTakeTurnsWhileTheEmulatorKeepsUp) {
  for (std::uint32_t i = 0; i < 6; ++i) {
    sendOn(i % 2);
    emulator->countCopied();
  }
}

TEST_F(SharedSlots, ASlotStaysTheEmulatorsUntilItHasCopiedItsLastMessage) {
  sendOn(0);
  sendOn(1);
  EXPECT_FALSE(slots->freeSlot()) << "both slots wait to be copied: the frame goes inline";
  emulator->countCopied();  // the message on slot 0
  sendOn(0);
  EXPECT_FALSE(slots->freeSlot());
  emulator->countCopied();  // slot 1
  sendOn(1);
  emulator->countCopied();  // slot 0's second message
  emulator->countCopied();  // slot 1's second
  sendOn(0);
}

TEST_F(SharedSlots, AnEmulatorThatLagsByOneLeavesOneSlotInUse) {
  // Three messages out, one copied: slot 0's first is done, but slot 0 also
  // carried the third, which the emulator has not copied yet.
  sendOn(0);
  sendOn(1);
  emulator->countCopied();
  sendOn(0);
  EXPECT_FALSE(slots->freeSlot());
  emulator->countCopied();
  sendOn(1);
  EXPECT_FALSE(slots->freeSlot());
}
