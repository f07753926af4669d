#pragma once
// The web view's listener: plain HTTP or HTTPS on one address, answering
// each connection through an HttpExchange and handing viewers' WebSockets
// to the WebViewers. It bounds the connections that have not finished their
// request (kMaxOpenExchanges): one more cuts the oldest, so that a few
// connections held open on purpose cannot keep a new viewer out. Viewers
// whose WebSocket handshake is still under way count against the viewers'
// bound.

#include <QHostAddress>
#include <QObject>
#include <QSet>
#include <QSslConfiguration>
#include <QString>
#include <QTcpServer>
#include <QWebSocketServer>
#include <list>

#include <memory>
#include <optional>
#include <utility>

#include "EmulatorServer.h"
#include "WebAddresses.h"
#include "WebResponder.h"
#include "WebViewers.h"

class HttpExchange;

class WebServer : public QObject {
  Q_OBJECT
public:
  static constexpr std::size_t kMaxOpenExchanges = 64;

  // `tls`, where given, serves HTTPS with that certificate and key.
  WebServer(EmulatorServer& server, const QString& token, std::optional<QSslConfiguration> tls = std::nullopt,
            QObject* parent = nullptr);
  ~WebServer() override;

  // False, with `error` naming the address and why, when it cannot be had.
  bool listen(const QHostAddress& address, quint16 port, QString& error);
  const WebAddresses& addresses() const { return addresses_; }
  WebViewers& viewers() { return viewers_; }

private:
  void accept();
  void handOver(QTcpSocket* socket);
  void takeViewers();
  bool viewersFull() const;

  bool https_;
  QString token_;
  std::unique_ptr<QTcpServer> listener_;
  QWebSocketServer sockets_;
  WebViewers viewers_;
  WebResponder responder_;
  WebAddresses addresses_;
  std::list<HttpExchange*> exchanges_;  // oldest first
  // Handed to the WebSocket server and not yet come out of it, by peer.
  QSet<std::pair<QString, quint16>> handshaking_;
};
