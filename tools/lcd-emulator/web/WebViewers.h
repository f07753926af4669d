#pragma once
// Everyone who watches the screens in a browser. Each viewer gets the state
// of both devices (plugged, owner, buttons held) and each screen whole when
// it joins, and from then on the state on every change and only the rows of
// a screen that changed, encoded once for all of them. Without viewers a new
// frame costs nothing here but a test.

#include <QObject>
#include <QString>

#include <array>
#include <vector>

#include "EmulatorServer.h"
#include "SessionLimits.h"
#include "ViewerScreen.h"
#include "WebViewer.h"

class QWebSocket;

class WebViewers : public QObject {
  Q_OBJECT
public:
  // Viewers at once, the bound of every other kind of session; one more is
  // refused (503).
  static constexpr int kMaxViewers = static_cast<int>(kMaxSessionsPerKind);

  explicit WebViewers(EmulatorServer& server, QObject* parent = nullptr);

  int count() const { return static_cast<int>(viewers_.size()); }
  void add(QWebSocket* socket);

signals:
  void countChanged(int viewers);

private:
  // Rows announced in one turn of the event loop (a rows message announces
  // each of its runs) travel as one message per screen.
  void markChanged(lcd_protocol::Device d, lcd_protocol::RowRun rows);
  void sendScreens();
  void sendState();
  QString state();

  EmulatorServer& server_;
  std::array<ViewerScreen, 2> screens_{ViewerScreen(lcd_protocol::Device::Mono),
                                       ViewerScreen(lcd_protocol::Device::Color)};
  std::array<ViewerScreen::Rows, 2> changed_{};
  bool sendPending_ = false;
  std::vector<WebViewer*> viewers_;
};
