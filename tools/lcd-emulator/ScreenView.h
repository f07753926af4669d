#pragma once
// One screen in the window, scaled by a whole factor with no smoothing. The
// factor counts physical pixels, so that every device pixel is a whole block
// of them and the picture stays crisp on scaled desktops too.

#include <QImage>
#include <QWidget>

#include "VirtualDevice.h"

class ScreenView : public QWidget {
  Q_OBJECT
public:
  ScreenView(const VirtualDevice& device, int physicalScale, QWidget* parent = nullptr);

  // The device's pixels changed: the picture is rebuilt at the next paint.
  void refresh();
  QSize sizeHint() const override;
  int physicalScale() const { return scale_; }
  void setPhysicalScale(int scale);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QImage screenImage() const;
  void rebuild();

  const VirtualDevice& device_;
  int scale_;
  QImage scaled_;
  bool dirty_ = true;
};
