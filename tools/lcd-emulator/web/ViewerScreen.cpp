/*
 * Keeps a copy of the frame that the viewers have and turns marked rows into runs of neighbouring
 * rows that really differ, updating the copy on the way. The copy starts as zeros, which the first
 * update() compares with unless reset() came before.
 */
#include "ViewerScreen.h"

#include <algorithm>
#include <cstring>

namespace proto = lcd_protocol;

ViewerScreen::ViewerScreen(proto::Device device) : device_(device), pixels_(proto::pixelBytes(device), 0) {}

std::vector<proto::RowRun> ViewerScreen::update(std::span<const std::uint8_t> shown, const Rows& changed) {
  std::vector<proto::RowRun> runs;
  if (shown.size() != pixels_.size()) return runs;
  const std::size_t rowBytes = proto::rowBytes(device_);
  const int rows = proto::rowCount(device_);
  for (int y = 0; y < rows; ++y) {
    if (!changed[y]) continue;
    std::uint8_t* had = pixels_.data() + y * rowBytes;
    const std::uint8_t* now = shown.data() + y * rowBytes;
    if (std::memcmp(had, now, rowBytes) == 0) continue;
    std::memcpy(had, now, rowBytes);
    // Changed rows 3, 4 and 7 give the runs {3, 2} and {7, 1}.
    if (!runs.empty() && runs.back().first + runs.back().count == y)
      ++runs.back().count;
    else
      runs.push_back({static_cast<std::uint16_t>(y), 1});
  }
  return runs;
}

void ViewerScreen::reset(std::span<const std::uint8_t> shown) {
  if (shown.size() == pixels_.size()) std::copy(shown.begin(), shown.end(), pixels_.begin());
}
