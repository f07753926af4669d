/*
 * Draws the code once into a small image, one pixel a module, and enlarges that by a whole factor
 * at each paint. The size hint and the paint both take the factor from physicalModule(), so the
 * picture and the widget agree.
 */
#include "WebCodeView.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

WebCodeView::WebCodeView(const QrCode& code, const QString& url, QWidget* parent) : QWidget(parent), url_(url) {
  const int side = code.size() + 2 * QrCode::kQuietZone;
  modules_ = QImage(side, side, QImage::Format_Grayscale8);
  modules_.fill(255);
  for (int y = 0; y < code.size(); ++y)
    for (int x = 0; x < code.size(); ++x)
      if (code.dark(x, y)) modules_.setPixel(x + QrCode::kQuietZone, y + QrCode::kQuietZone, qRgb(0, 0, 0));
  setToolTip(url);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFixedSize(sizeHint());
}

int WebCodeView::physicalModule() const {
  // At a scale of 1.5, 3 * 1.5 = 4.5 rounds to 5 physical pixels; a module never gets fewer than
  // 2.
  return std::max(2, static_cast<int>(std::lround(kModuleSize * devicePixelRatioF())));
}

QSize WebCodeView::sizeHint() const {
  // Rounded up so that the last modules are not cut off: 29 modules of 5 pixels at 1.5 need 96.7,
  // hence 97.
  const int side = static_cast<int>(std::ceil(modules_.width() * physicalModule() / devicePixelRatioF()));
  return {side, side};
}

void WebCodeView::paintEvent(QPaintEvent*) {
  const int f = physicalModule();
  QImage scaled =
      modules_.scaled(modules_.width() * f, modules_.height() * f, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  scaled.setDevicePixelRatio(devicePixelRatioF());
  QPainter painter(this);
  // The widget is marked opaque, so it must fill its whole area itself, including any strip the
  // rounding leaves beside the picture.
  painter.fillRect(rect(), Qt::white);
  painter.drawImage(QPoint(0, 0), scaled);
}
