#include "VirtualDevice.h"

#include <algorithm>
#include <cassert>
#include <cstring>

using lcd_protocol::Device;

VirtualDevice::VirtualDevice(Device kind) : kind_(kind), shown_(lcd_protocol::pixelBytes(kind), 0) {}

int VirtualDevice::width() const {
  return kind_ == Device::Mono ? lcd_protocol::kMonoWidth : lcd_protocol::kColorWidth;
}

int VirtualDevice::height() const {
  return kind_ == Device::Mono ? lcd_protocol::kMonoHeight : lcd_protocol::kColorHeight;
}

bool VirtualDevice::show(std::span<const std::uint8_t> pixels) {
  if (pixels.size() != shown_.size() || std::memcmp(pixels.data(), shown_.data(), shown_.size()) == 0)
    return false;
  std::memcpy(shown_.data(), pixels.data(), shown_.size());
  return true;
}

bool VirtualDevice::showNothing() {
  if (std::all_of(shown_.begin(), shown_.end(), [](std::uint8_t b) { return b == 0; })) return false;
  std::fill(shown_.begin(), shown_.end(), 0);
  return true;
}

void VirtualDevice::showRows(const lcd_protocol::FrameRows& rows) {
  const std::size_t rowBytes = lcd_protocol::rowBytes(kind_);
  for (const auto& run : rows.runs) {
    // The parser lets through only runs within the screen, of whole rows.
    assert(run.pixels.size() == run.rows.count * rowBytes);
    assert((run.rows.first + run.rows.count) * rowBytes <= shown_.size());
    std::memcpy(shown_.data() + run.rows.first * rowBytes, run.pixels.data(), run.pixels.size());
  }
}

lcd_protocol::RowRun VirtualDevice::allRows() const {
  return {0, static_cast<std::uint16_t>(lcd_protocol::rowCount(kind_))};
}

void VirtualDevice::countFrame() {
  ++frames_;
  lastFrame_ = QDateTime::currentDateTimeUtc();
  recent_.push_back(lastFrame_.toMSecsSinceEpoch());
  framesPerSecond();
}

int VirtualDevice::framesPerSecond() {
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  while (!recent_.empty() && recent_.front() <= now - 1000) recent_.pop_front();
  return static_cast<int>(recent_.size());
}
