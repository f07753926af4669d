#include "WebServer.h"

#include <QNetworkInterface>
#include <QSslServer>
#include <QTcpSocket>
#include <QWebSocket>

#include "HttpExchange.h"
#include "WebCertificate.h"

// The page's files, in a static library that the linker would otherwise
// leave out.
static void initPage() { Q_INIT_RESOURCE(page); }

namespace {

std::pair<QString, quint16> peerOf(const QAbstractSocket& s) { return {s.peerAddress().toString(), s.peerPort()}; }
std::pair<QString, quint16> peerOf(const QWebSocket& s) { return {s.peerAddress().toString(), s.peerPort()}; }

}  // namespace

WebServer::WebServer(EmulatorServer& server, const QString& token, std::optional<QSslConfiguration> tls,
                     QObject* parent)
    : QObject(parent),
      https_(tls.has_value()),
      token_(token),
      sockets_("lcd-emulator", QWebSocketServer::NonSecureMode),
      viewers_(server),
      responder_(token, https_, [this] { return viewersFull(); }) {
  initPage();
  if (tls) {
    auto ssl = std::make_unique<QSslServer>();
    ssl->setSslConfiguration(*tls);
    ssl->setHandshakeTimeout(HttpExchange::kDeadlineMs);
    listener_ = std::move(ssl);
  } else {
    listener_ = std::make_unique<QTcpServer>();
  }
  connect(listener_.get(), &QTcpServer::pendingConnectionAvailable, this, &WebServer::accept);
  // The head was read and checked before the hand-over; this bounds only
  // what the WebSocket server itself reads.
  sockets_.setHandshakeTimeout(HttpExchange::kDeadlineMs);
  connect(&sockets_, &QWebSocketServer::newConnection, this, &WebServer::takeViewers);
}

WebServer::~WebServer() = default;

bool WebServer::listen(const QHostAddress& address, quint16 port, QString& error) {
  if (!listener_->listen(address, port)) {
    const QString host =
        address.protocol() == QAbstractSocket::IPv6Protocol ? "[" + address.toString() + "]" : address.toString();
    error = QString("cannot serve the web view on %1:%2: %3").arg(host).arg(port).arg(listener_->errorString());
    return false;
  }
  addresses_ = WebAddresses(https_ ? "https" : "http", address, listener_->serverPort(), token_,
                            QNetworkInterface::allAddresses());
  if (auto* ssl = dynamic_cast<QSslServer*>(listener_.get()))
    addresses_.setFingerprint(web_certificate::fingerprint(ssl->sslConfiguration()));
  return true;
}

void WebServer::accept() {
  while (QTcpSocket* socket = listener_->nextPendingConnection()) {
    if (exchanges_.size() >= kMaxOpenExchanges) exchanges_.front()->cut();
    auto* exchange = new HttpExchange(socket, responder_, this);
    exchanges_.push_back(exchange);
    connect(exchange, &HttpExchange::finished, this, [this](HttpExchange* done) { exchanges_.remove(done); });
    connect(exchange, &HttpExchange::upgrade, this, &WebServer::handOver);
    exchange->start();
  }
}

void WebServer::handOver(QTcpSocket* socket) {
  const auto peer = peerOf(*socket);
  handshaking_.insert(peer);
  // A handshake that fails inside the WebSocket server ends its socket.
  connect(socket, &QObject::destroyed, this, [this, peer] { handshaking_.remove(peer); });
  connect(socket, &QTcpSocket::disconnected, this, [this, peer] { handshaking_.remove(peer); });
  // A frame follows the small state message of the press that caused it by
  // a tick or two: with Nagle's algorithm it would wait for the browser's
  // delayed acknowledgement of that message (up to 40 ms).
  socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  sockets_.handleConnection(socket);
}

void WebServer::takeViewers() {
  while (QWebSocket* socket = sockets_.nextPendingConnection()) {
    handshaking_.remove(peerOf(*socket));
    viewers_.add(socket);
  }
}

bool WebServer::viewersFull() const {
  return viewers_.count() + static_cast<int>(handshaking_.size()) >= WebViewers::kMaxViewers;
}
