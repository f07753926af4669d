#pragma once
// One browser that watches the screens over its WebSocket. It may press and
// release soft buttons (ViewerMessage), a few bytes at a time and at a
// human's pace: anything else, or more than kMessagesPerSecond on average,
// closes it. One that does not read what it is sent is dropped once
// kMaxQueuedBytes wait for it, and one that no longer answers pings (a
// tablet that went to sleep) once kSilentMs have passed; the buttons it
// held are let go.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QWebSocket>

#include <array>
#include <cstdint>

#include "EmulatorServer.h"

class WebViewer : public QObject {
  Q_OBJECT
public:
  static constexpr qint64 kMaxQueuedBytes = 1 << 20;
  static constexpr double kMessagesPerSecond = 40;
  static constexpr double kMessageBurst = 80;
  static constexpr int kPingMs = 15000;
  static constexpr int kSilentMs = 40000;

  // Takes `socket` (a connected, upgraded one).
  WebViewer(QWebSocket* socket, EmulatorServer& server, QObject* parent = nullptr);
  ~WebViewer() override;

  void sendBinary(const QByteArray& message);
  void sendText(const QString& message);

signals:
  // Once, when the viewer is gone or dropped; the object deletes itself later.
  void closed(WebViewer* viewer);

private:
  void onText(const QString& message);
  void drop(QWebSocketProtocol::CloseCode code, const QString& why, bool abort = false);
  bool withinRate();
  void checkQueue();
  void letGo();

  QWebSocket* socket_;
  EmulatorServer& server_;
  std::array<std::uint32_t, 2> held_{};
  double allowance_ = kMessageBurst;
  QElapsedTimer lastMessage_;
  QElapsedTimer lastHeard_;
  QTimer ping_;
  bool closed_ = false;
};
