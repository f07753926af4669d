#pragma once
// One device in the window: its screen, its soft buttons under it (each
// with its keyboard shortcut as tooltip) and the "attached" switch. A button
// held with the mouse stays pressed until the mouse is released, as a finger
// on a key would.

#include <QCheckBox>
#include <QGroupBox>
#include <QJsonObject>
#include <QToolButton>

#include <vector>

#include "EmulatorServer.h"
#include "ScreenView.h"

class DevicePanel : public QGroupBox {
  Q_OBJECT
public:
  DevicePanel(EmulatorServer& server, lcd_protocol::Device device, int physicalScale, QWidget* parent = nullptr);

  lcd_protocol::Device device() const { return device_; }
  int physicalScale() const { return screen_->physicalScale(); }
  void setPhysicalScale(int scale) { screen_->setPhysicalScale(scale); }
  // Where the screen and each button are on the desktop (logical pixels).
  QJsonObject geometry() const;

private:
  void showButtons(std::uint32_t word);

  EmulatorServer& server_;
  lcd_protocol::Device device_;
  ScreenView* screen_;
  QCheckBox* attached_;
  std::vector<std::pair<QToolButton*, std::uint32_t>> buttons_;
  std::uint32_t heldByMouse_ = 0;
};
