#pragma once
// The emulator's window: both screens side by side with their buttons and
// switches, a status line (connected applets, frames per second per device)
// and a screenshot action. Keyboard shortcuts hold a soft button for as long
// as the key is down: 1 to 4 for the monochrome buttons; the arrow keys,
// Return (ok), Backspace (cancel) and M (menu) for the colour ones.
//
// Each screen is drawn at a whole number of physical pixels per device
// pixel: the requested factor on the desktop's scale, made smaller until the
// window fits the screen it is on.

#include <QJsonObject>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

#include <array>

#include "DevicePanel.h"
#include "EmulatorServer.h"

class EmulatorWindow : public QMainWindow {
  Q_OBJECT
public:
  EmulatorWindow(EmulatorServer& server, int monoScale, int colorScale, QWidget* parent = nullptr);

  QJsonObject geometry() const;

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void updateStatus();
  void saveScreenshot();
  // Chooses both factors for the screen the window is on and resizes.
  void fitToScreen();
  bool fits(const QSize& room);

  EmulatorServer& server_;
  std::array<int, 2> requestedScale_;  // logical pixels per device pixel
  std::array<DevicePanel*, 2> panels_;
  QLabel* status_;
  QTimer statusTimer_;
};
