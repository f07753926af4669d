#include "ScreenView.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

ScreenView::ScreenView(const VirtualDevice& device, int physicalScale, QWidget* parent)
    : QWidget(parent), device_(device), scale_(0) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setPhysicalScale(physicalScale);
}

void ScreenView::setPhysicalScale(int scale) {
  scale_ = std::max(1, scale);
  setFixedSize(sizeHint());
  refresh();
}

QSize ScreenView::sizeHint() const {
  const double f = physicalScale() / devicePixelRatioF();
  return {static_cast<int>(std::ceil(device_.width() * f)), static_cast<int>(std::ceil(device_.height() * f))};
}

QImage ScreenView::screenImage() const {
  const auto& px = device_.shown();
  const int w = device_.width();
  const int h = device_.height();
  if (device_.kind() == lcd_protocol::Device::Mono) {
    QImage image(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y) {
      uchar* row = image.scanLine(y);
      for (int x = 0; x < w; ++x) row[x] = px[y * w + x] > 128 ? 255 : 0;
    }
    return image;
  }
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    const std::uint8_t* src = px.data() + static_cast<std::size_t>(y) * w * 4;
    for (int x = 0; x < w; ++x, src += 4) row[x] = qRgb(src[2], src[1], src[0]);
  }
  return image;
}

void ScreenView::refresh() {
  // Frames may come faster than the window paints; only the last one before
  // a paint is converted and scaled.
  dirty_ = true;
  update();
}

void ScreenView::rebuild() {
  dirty_ = false;
  const int f = physicalScale();
  scaled_ = screenImage().scaled(device_.width() * f, device_.height() * f, Qt::IgnoreAspectRatio,
                                 Qt::FastTransformation);
  scaled_.setDevicePixelRatio(devicePixelRatioF());
}

void ScreenView::paintEvent(QPaintEvent*) {
  // On a screen of another scale the same physical picture covers another
  // logical size; the window picks new factors for it (EmulatorWindow).
  if (!scaled_.isNull() && scaled_.devicePixelRatio() != devicePixelRatioF()) dirty_ = true;
  if (dirty_) rebuild();
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  painter.drawImage(QPoint(0, 0), scaled_);
}

