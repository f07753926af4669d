#pragma once
// One connection to the web view until its request is answered or handed
// on: it reads the request head (at most RequestHead::kMaxBytes), answers
// it and closes, or hands a viewer's WebSocket to the viewers. The head is
// only peeked at, so that the WebSocket server reads the same bytes as its
// handshake. A connection that has not finished within kDeadlineMs (a
// request that never ends, a reader that never takes the answer) is cut.

#include <QObject>
#include <QTcpSocket>
#include <QTimer>

#include "WebResponder.h"

class HttpExchange : public QObject {
  Q_OBJECT
public:
  static constexpr int kDeadlineMs = 10000;

  HttpExchange(QTcpSocket* socket, const WebResponder& responder, QObject* parent = nullptr);

  // Reads what has come already; the signals are connected by then.
  void start() { readHead(); }
  // Ends the connection now, answered or not.
  void cut();

signals:
  // The socket, its handshake still unread, is the receiver's now.
  void upgrade(QTcpSocket* socket);
  // Once, when the exchange is over; the object deletes itself later.
  void finished(HttpExchange* exchange);

private:
  void readHead();
  void respond(const HttpResponse& response);
  void finish();

  QTcpSocket* socket_;
  const WebResponder& responder_;
  QTimer deadline_;
  bool answered_ = false;
  bool finished_ = false;
};
