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

  // The device's pixels changed, all of them or the rows of a band: those
  // rows of the picture are rebuilt and painted at the next paint.
  void refresh();
  void refresh(lcd_protocol::RowRun rows);
  QSize sizeHint() const override;
  int physicalScale() const { return scale_; }
  void setPhysicalScale(int scale);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  // Rebuilds the scaled picture's rows of device rows first to end - 1.
  void scaleRows(int first, int end);
  void rebuild();

  const VirtualDevice& device_;
  int scale_;
  QImage scaled_;
  // The device rows not yet in scaled_: first to end - 1 (none when equal).
  int dirtyFirst_ = 0;
  int dirtyEnd_ = 0;
};
