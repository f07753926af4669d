#pragma once
// The shared frame memory of one open device (ProtocolConstants.h gives its
// layout), mapped into this process. The library makes it and hands its
// descriptor to the emulator; the emulator checks what it was handed before
// it maps it. Either side's mapping lives as long as the object.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "services/protocol/Messages.h"
#include "services/protocol/UniqueFd.h"

namespace lcd_protocol {

class FrameMemory {
public:
  // A new memfd of the device's size, sealed against shrinking, growing and
  // further seals, and mapped; null, with `error` saying why, where the
  // system refuses one.
  static std::unique_ptr<FrameMemory> create(Device device, std::string& error);
  // Maps the memory a client handed over for the device: only a memfd with
  // those seals and at least the device's size; null, with `error` saying
  // why, for anything else. The descriptor is closed either way: the mapping
  // does not need it.
  static std::unique_ptr<FrameMemory> adopt(Device device, UniqueFd descriptor, std::string& error);

  ~FrameMemory();
  FrameMemory(const FrameMemory&) = delete;
  FrameMemory& operator=(const FrameMemory&) = delete;

  Device device() const { return device_; }
  // The descriptor to hand over, once (the maker's only).
  UniqueFd takeDescriptor() { return std::move(descriptor_); }

  // The count of SharedRows messages whose rows the emulator has copied.
  std::uint32_t copied() const;
  // The emulator: the rows of one more message are copied.
  void countCopied();

  // The library: writes the runs' rows of `pixels` (a whole frame, without
  // the format word) into the slot.
  void writeRows(std::uint32_t slot, std::span<const std::uint8_t> pixels, std::span<const RowRun> runs);
  // The emulator: copies the runs' rows from the slot into `pixels`.
  void readRows(std::uint32_t slot, std::span<const RowRun> runs, std::span<std::uint8_t> pixels) const;

private:
  FrameMemory(Device device, std::uint8_t* base, UniqueFd descriptor);
  std::uint8_t* slotAt(std::uint32_t slot) const;

  Device device_;
  std::uint8_t* base_;
  UniqueFd descriptor_;
};

}  // namespace lcd_protocol
