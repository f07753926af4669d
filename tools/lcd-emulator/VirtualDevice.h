#pragma once
// One virtual keyboard LCD: whether it is attached, the soft buttons held down
// on it, and the frame it shows now (in the device's own pixel format, as an
// applet sent it), with the counts the status reports.

#include <QDateTime>

#include <cstdint>
#include <deque>
#include <span>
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

  // The pixels on the screen; all zero (black) while no applet shows anything.
  const std::vector<std::uint8_t>& shown() const { return shown_; }
  // Both return whether the picture changed.
  bool show(std::span<const std::uint8_t> pixels);
  bool showNothing();
  // Puts the rows the message carries onto the picture, comparing nothing:
  // the sender sends only rows that changed, and looking at the others would
  // cost every message the whole screen.
  void showRows(const lcd_protocol::FrameRows& rows);
  // The band of every row, what a whole new picture changes.
  lcd_protocol::RowRun allRows() const;

  void countFrame();
  std::uint64_t frames() const { return frames_; }
  const QDateTime& lastFrame() const { return lastFrame_; }
  // Frames received during the last second.
  int framesPerSecond();

private:
  lcd_protocol::Device kind_;
  std::vector<std::uint8_t> shown_;
  std::uint64_t frames_ = 0;
  QDateTime lastFrame_;
  std::deque<qint64> recent_;
};
