#include "VirtualDevice.h"

using lcd_protocol::Device;

VirtualDevice::VirtualDevice(Device kind) : kind_(kind), blank_(lcd_protocol::pixelBytes(kind), 0) {}

int VirtualDevice::width() const {
  return kind_ == Device::Mono ? lcd_protocol::kMonoWidth : lcd_protocol::kColorWidth;
}

int VirtualDevice::height() const {
  return kind_ == Device::Mono ? lcd_protocol::kMonoHeight : lcd_protocol::kColorHeight;
}

bool VirtualDevice::show(const std::vector<std::uint8_t>* frame, bool rewritten) {
  // The server hands only frames of this screen's size; another is no
  // picture of it, and showing nothing leaves no pointer to it behind.
  if (frame && frame->size() != blank_.size()) frame = nullptr;
  // Once the frame shown so far has been written to, what the screen showed
  // is gone and cannot be compared with.
  const bool changed = rewritten && frame_ ? true : frame != frame_ && shown() != (frame ? *frame : blank_);
  frame_ = frame;
  return changed;
}

lcd_protocol::RowRun VirtualDevice::allRows() const {
  return {0, static_cast<std::uint16_t>(lcd_protocol::rowCount(kind_))};
}

void VirtualDevice::countFrame() {
  ++frames_;
  lastFrame_ = QDateTime::currentDateTimeUtc();
  recent_.push_back(lastFrame_.toMSecsSinceEpoch());
  // Called for its pruning, so recent_ stays short even if nobody asks for the rate.
  framesPerSecond();
}

// Times are dropped oldest first: at 5000, 4000 goes and 4001 stays.
int VirtualDevice::framesPerSecond() {
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  while (!recent_.empty() && recent_.front() <= now - 1000) recent_.pop_front();
  return static_cast<int>(recent_.size());
}
