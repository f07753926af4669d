#pragma once
// The frame of one screen that the connected viewers have: a new frame is
// compared with it row by row, so that only the rows that changed travel.

#include <cstdint>
#include <span>
#include <vector>

#include "FrameMessage.h"

class ViewerScreen {
public:
  explicit ViewerScreen(lcd_protocol::Device device);

  // Takes `shown` as what the viewers have from now on, and says which rows
  // differ from what they had (none when nothing changed).
  std::vector<RowRun> update(std::span<const std::uint8_t> shown);
  // What the viewers have is `shown`, sent whole.
  void reset(std::span<const std::uint8_t> shown);

private:
  lcd_protocol::Device device_;
  std::vector<std::uint8_t> pixels_;
};
