#pragma once
// The web view's QR code in the window, for a phone or tablet to scan: each
// module a whole block of physical pixels, black on white with the quiet
// zone around it, the URL as its tooltip.

#include <QImage>
#include <QString>
#include <QWidget>

#include "QrCode.h"

class WebCodeView : public QWidget {
  Q_OBJECT
public:
  // Logical pixels per module, at a desktop scale of 1.
  static constexpr int kModuleSize = 3;

  WebCodeView(const QrCode& code, const QString& url, QWidget* parent = nullptr);

  const QString& url() const { return url_; }
  QSize sizeHint() const override;
  // Physical pixels per module, for the screen the widget is on now; the
  // window refits the widget when it moves to another.
  int physicalModule() const;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QImage modules_;  // one pixel a module, the quiet zone included
  QString url_;
};
