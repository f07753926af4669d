#include "ScreenView.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

ScreenView::ScreenView(const VirtualDevice& device, int physicalScale, QWidget* parent)
    : QWidget(parent), device_(device), scale_(0) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setPhysicalScale(physicalScale);
}

void ScreenView::setPhysicalScale(int scale) {
  scale_ = std::max(1, scale);
  setFixedSize(sizeHint());
  scaled_ = QImage();
  refresh();
}

QSize ScreenView::sizeHint() const {
  const double f = physicalScale() / devicePixelRatioF();
  return {static_cast<int>(std::ceil(device_.width() * f)), static_cast<int>(std::ceil(device_.height() * f))};
}

void ScreenView::refresh() { refresh(device_.allRows()); }

void ScreenView::refresh(lcd_protocol::RowRun rows) {
  // Frames may come faster than the window paints; the rows changed before
  // a paint are converted and scaled once, at the paint.
  const int end = std::min<int>(rows.first + rows.count, device_.height());
  if (rows.first >= end) return;
  if (dirtyFirst_ == dirtyEnd_) {
    dirtyFirst_ = rows.first;
    dirtyEnd_ = end;
  } else {
    dirtyFirst_ = std::min<int>(dirtyFirst_, rows.first);
    dirtyEnd_ = std::max(dirtyEnd_, end);
  }
  // The band in logical pixels, rounded outwards.
  const double f = physicalScale() / devicePixelRatioF();
  const int top = static_cast<int>(std::floor(rows.first * f));
  const int bottom = static_cast<int>(std::ceil(end * f));
  update(0, top, width(), bottom - top);
}

void ScreenView::rebuild() {
  const int f = physicalScale();
  const auto format = device_.kind() == lcd_protocol::Device::Mono ? QImage::Format_Grayscale8 : QImage::Format_RGB32;
  scaled_ = QImage(device_.width() * f, device_.height() * f, format);
  scaled_.setDevicePixelRatio(devicePixelRatioF());
  scaleRows(0, device_.height());
}

void ScreenView::scaleRows(int first, int end) {
  const auto& px = device_.shown();
  const int w = device_.width();
  const int f = physicalScale();
  const bool mono = device_.kind() == lcd_protocol::Device::Mono;
  for (int y = first; y < end; ++y) {
    uchar* line = scaled_.scanLine(y * f);
    if (mono) {
      const std::uint8_t* src = px.data() + static_cast<std::size_t>(y) * w;
      for (int x = 0; x < w; ++x) std::memset(line + x * f, src[x] > 128 ? 255 : 0, f);
    } else {
      const std::uint8_t* src = px.data() + static_cast<std::size_t>(y) * w * 4;
      auto* row = reinterpret_cast<QRgb*>(line);
      for (int x = 0; x < w; ++x, src += 4) std::fill_n(row + x * f, f, qRgb(src[2], src[1], src[0]));
    }
    // The other lines of the block are copies of its first.
    for (int i = 1; i < f; ++i) std::memcpy(scaled_.scanLine(y * f + i), line, scaled_.bytesPerLine());
  }
}

void ScreenView::paintEvent(QPaintEvent* event) {
  // On a screen of another scale the same physical picture covers another
  // logical size; the window picks new factors for it (EmulatorWindow).
  if (scaled_.isNull() || scaled_.devicePixelRatio() != devicePixelRatioF()) {
    rebuild();
  } else if (dirtyFirst_ != dirtyEnd_) {
    scaleRows(dirtyFirst_, dirtyEnd_);
  }
  dirtyFirst_ = dirtyEnd_ = 0;
  QPainter painter(this);
  painter.setClipRegion(event->region());
  painter.fillRect(event->rect(), Qt::black);
  painter.drawImage(QPoint(0, 0), scaled_);
}
