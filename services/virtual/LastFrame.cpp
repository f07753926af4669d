#include "services/virtual/LastFrame.h"

#include <algorithm>
#include <cstring>

namespace lcd_virtual {

namespace proto = lcd_protocol;

void LastFrame::take(std::span<const std::uint8_t> record, ChangedRows& changed) {
  changed.clear();
  const int rows = proto::rowCount(device_);
  if (pixels_.size() != record.size()) {
    pixels_.assign(record.begin(), record.end());
    unknown_.clear();
    changed.markAll(rows);
    return;
  }
  // One pass over the frame: each row that differs (or is unknown) is marked
  // and copied over the last frame's while it is still in the cache. The
  // format word before the rows is the same in every frame of the device.
  const std::size_t rowBytes = proto::rowBytes(device_);
  std::size_t at = 4;
  for (int row = 0; row < rows; ++row, at += rowBytes) {
    if (unknown_.test(row) || std::memcmp(pixels_.data() + at, record.data() + at, rowBytes) != 0) {
      std::memcpy(pixels_.data() + at, record.data() + at, rowBytes);
      changed.mark(row);
    }
  }
  unknown_.clear();
}

void LastFrame::takeArea(std::span<const std::uint8_t> record, std::span<const ServiceRect> area,
                         ChangedRows& changed) {
  if (pixels_.size() != record.size()) return take(record, changed);
  changed.clear();
  const int rows = proto::rowCount(device_);
  const int width = device_ == proto::Device::Mono ? proto::kMonoWidth : proto::kColorWidth;
  for (const ServiceRect& r : area) {
    const int first = std::clamp(r.top, 0, rows);
    const int end = std::clamp(r.bottom, 0, rows);
    if (r.right <= 0 || r.left >= width || r.right <= r.left) continue;
    for (int row = first; row < end; ++row) changed.mark(row);
  }
  unknown_ |= changed;
}

}  // namespace lcd_virtual
