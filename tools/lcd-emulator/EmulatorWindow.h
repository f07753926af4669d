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
//
// The window may hold one screen alone (for a second monitor: the other
// device is still there, as --devices says, only not shown), stay above
// other windows and go without the window manager's frame.

#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

#include <array>

#include "DevicePanel.h"
#include "EmulatorOptions.h"
#include "EmulatorServer.h"
#include "WebCodeView.h"

class EmulatorWindow : public QMainWindow {
  Q_OBJECT
public:
  // Takes the scales, the screen shown and the window's flags from `options`.
  EmulatorWindow(EmulatorServer& server, const EmulatorOptions& options, QWidget* parent = nullptr);

  QJsonObject geometry() const;
  // Shows the QR code of the web view's URL: under the monochrome screen,
  // where there is room, or beside the one screen shown.
  void showWebCode(const QString& url);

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
  std::array<int, 2> requestedScale_;   // logical pixels per device pixel
  std::array<DevicePanel*, 2> panels_;  // mono, color; null where not shown
  QHBoxLayout* columns_;
  WebCodeView* webCode_ = nullptr;
  QLabel* status_;
  QTimer statusTimer_;
};
