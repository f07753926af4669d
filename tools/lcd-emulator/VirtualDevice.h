#pragma once
// One virtual keyboard LCD: whether it is attached, the soft buttons held down
// on it, and the frame it shows now (in the device's own pixel format, as an
// applet sent it), with the counts the status reports.

#include <QDateTime>

#include <cstdint>
#include <deque>
#include <vector>

#include "services/protocol/Messages.h"

class VirtualDevice {
public:
  explicit VirtualDevice(lcd_protocol::Device kind);

  lcd_protocol::Device kind() const { return kind_; }
  const char* name() const { return kind_ == lcd_protocol::Device::Mono ? "mono" : "color"; }
  int width() const;
  int height() const;

  bool attached = true;
  std::uint32_t buttons = 0;

  // The pixels on the screen: the frame it shows, or all zero (black) while
  // no applet shows anything.
  const std::vector<std::uint8_t>& shown() const { return frame_ ? *frame_ : blank_; }
  // Shows `frame` (null for nothing), which stays the caller's: the screen is
  // that frame, not a copy of it, so that a band of rows written into it is
  // on the screen without a second copy. The caller keeps the frame alive and
  // of its size while it is shown, and says whether it has written to the
  // frame shown so far since the last call (`rewritten`). Returns whether
  // the picture changed.
  bool show(const std::vector<std::uint8_t>* frame, bool rewritten = false);
  // The band of every row, what a whole new picture changes.
  lcd_protocol::RowRun allRows() const;

  void countFrame();
  std::uint64_t frames() const { return frames_; }
  const QDateTime& lastFrame() const { return lastFrame_; }
  // Frames received during the last second.
  int framesPerSecond();

private:
  lcd_protocol::Device kind_;
  const std::vector<std::uint8_t>* frame_ = nullptr;
  std::vector<std::uint8_t> blank_;
  std::uint64_t frames_ = 0;
  QDateTime lastFrame_;
  std::deque<qint64> recent_;
};
