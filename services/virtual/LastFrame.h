#pragma once
// The last frame a device's open was sent, as far as the library needs it to
// tell which rows of the next frame are new to the emulator. A frame that
// comes with the area where it changed is believed: its rows in the area are
// new and nothing is compared or copied. Those rows are then unknown here
// until a frame without an area comes, which sends them again and copies
// them, and compares only the others.

#include <cstdint>
#include <span>
#include <vector>

#include "abi/service_abi.h"
#include "services/protocol/ProtocolConstants.h"
#include "services/virtual/ChangedRows.h"

namespace lcd_virtual {

class LastFrame {
public:
  explicit LastFrame(lcd_protocol::Device device) : device_(device) {}

  // The next frame is the first of a new open: all of it is new.
  void forget() { pixels_.clear(); }
  // `record` is the whole DeviceBitmap record. Marks in `changed` (cleared
  // first) the rows in which it differs from the last frame, every row for
  // the first one.
  void take(std::span<const std::uint8_t> record, ChangedRows& changed);
  // The same for a frame that differs from the last one only inside `area`
  // (rectangles of device pixels; outside the screen they count for nothing).
  void takeArea(std::span<const std::uint8_t> record, std::span<const ServiceRect> area, ChangedRows& changed);

private:
  lcd_protocol::Device device_;
  std::vector<std::uint8_t> pixels_;  // the record; empty before the first frame
  // Rows of pixels_ that the emulator holds from a later frame.
  ChangedRows unknown_;
};

}  // namespace lcd_virtual
