#pragma once
// The frame of one screen that the connected viewers have: the rows that the
// emulator announced as changed are compared with it, so that only the rows
// that differ travel.

#include <bitset>
#include <cstdint>
#include <span>
#include <vector>

#include "FrameMessage.h"

class ViewerScreen {
public:
  explicit ViewerScreen(lcd_protocol::Device device);

  using Rows = std::bitset<lcd_protocol::kColorHeight>;

  // Takes the rows marked in `changed` of `shown` as what the viewers have
  // from now on, and says which of them differ from what they had (none
  // when nothing did).
  std::vector<lcd_protocol::RowRun> update(std::span<const std::uint8_t> shown, const Rows& changed);
  // What the viewers have is `shown`, sent whole.
  void reset(std::span<const std::uint8_t> shown);

private:
  lcd_protocol::Device device_;
  std::vector<std::uint8_t> pixels_;
};
