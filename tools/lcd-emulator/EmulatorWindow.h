#pragma once
// The emulator's window: both screens side by side with their buttons and
// switches, a status line (connected applets, frames per second per device)
// and a screenshot action. Keyboard shortcuts hold a soft button for as long
// as the key is down: 1 to 4 for the monochrome buttons; the arrow keys,
// Return (ok), Backspace (cancel) and M (menu) for the colour ones.

#include <QJsonObject>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

#include <array>
#include <optional>
#include <utility>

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

private:
  void updateStatus();
  void saveScreenshot();
  static std::optional<std::pair<lcd_protocol::Device, std::uint32_t>> buttonForKey(int key);

  EmulatorServer& server_;
  std::array<DevicePanel*, 2> panels_;
  QLabel* status_;
  QTimer statusTimer_;
};
