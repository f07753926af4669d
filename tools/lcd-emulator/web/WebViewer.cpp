/*
 * Relays button messages from one socket to the emulator and screen data back, and ends the
 * connection when a limit is passed. The limits and the socket's own disconnect all run through
 * drop, which acts once, releases what is held and announces closed. A send can end in drop too,
 * so callers must expect closed to fire during sendText or sendBinary; the object itself lives on
 * until the event loop deletes it.
 */
#include "WebViewer.h"

#include <algorithm>

#include "ViewerMessage.h"

using lcd_protocol::Device;

WebViewer::WebViewer(QWebSocket* socket, EmulatorServer& server, QObject* parent)
    : QObject(parent), socket_(socket), server_(server) {
  socket_->setParent(this);
  socket_->setMaxAllowedIncomingMessageSize(ViewerMessage::kMaxBytes);
  socket_->setMaxAllowedIncomingFrameSize(ViewerMessage::kMaxBytes);
  lastMessage_.start();
  lastHeard_.start();
  connect(socket_, &QWebSocket::textMessageReceived, this, &WebViewer::onText);
  connect(socket_, &QWebSocket::binaryMessageReceived, this,
          [this] { drop(QWebSocketProtocol::CloseCodeDatatypeNotSupported, "viewers send text only"); });
  connect(socket_, &QWebSocket::pong, this, [this] { lastHeard_.restart(); });
  connect(socket_, &QWebSocket::disconnected, this, [this] { drop(QWebSocketProtocol::CloseCodeNormal, {}); });
  connect(&ping_, &QTimer::timeout, this, [this] {
    // Looked at only on each 15 s tick: with nothing heard after the start, the ticks at 15 and 30
    // s pass and the one at 45 s drops.
    if (lastHeard_.elapsed() > kSilentMs) return drop(QWebSocketProtocol::CloseCodeGoingAway, "no answer to pings");
    socket_->ping();
    // The page cannot see pings; an empty state tells it the link lives.
    sendText("{}");
  });
  ping_.start(kPingMs);
}

// Covers a viewer deleted without drop, as by its parent; after drop nothing is held and this does
// nothing. The server must still exist here.
WebViewer::~WebViewer() { letGo(); }

void WebViewer::sendBinary(const QByteArray& message) {
  if (closed_) return;
  socket_->sendBinaryMessage(message);
  checkQueue();
}

void WebViewer::sendText(const QString& message) {
  if (closed_) return;
  socket_->sendTextMessage(message);
  checkQueue();
}

void WebViewer::checkQueue() {
  // The device and the other viewers never wait for this one.
  // A close frame would queue behind what waits; the connection just ends.
  if (socket_->bytesToWrite() > kMaxQueuedBytes) drop(QWebSocketProtocol::CloseCodeGoingAway, {}, true);
}

bool WebViewer::withinRate() {
  const double seconds = lastMessage_.restart() / 1000.0;
  // After a burst of 80 has used up the allowance, a message 50 ms later finds 0.05 * 40 = 2 and
  // passes, while one 10 ms later finds 0.4 and is refused.
  allowance_ = std::min(kMessageBurst, allowance_ + seconds * kMessagesPerSecond);
  if (allowance_ < 1) return false;
  allowance_ -= 1;
  return true;
}

void WebViewer::onText(const QString& text) {
  lastHeard_.restart();
  if (!withinRate()) return drop(QWebSocketProtocol::CloseCodePolicyViolated, "too many messages");
  const auto message = ViewerMessage::parse(text.toStdString());
  if (!message) return drop(QWebSocketProtocol::CloseCodePolicyViolated, "not a button message");
  std::uint32_t& held = held_[lcd_protocol::deviceIndex(message->device)];
  if (message->down) {
    held |= message->bit;
    server_.press(message->device, message->bit);
  } else {
    held &= ~message->bit;
    server_.release(message->device, message->bit);
  }
}

void WebViewer::letGo() {
  for (Device d : {Device::Mono, Device::Color}) {
    std::uint32_t& held = held_[lcd_protocol::deviceIndex(d)];
    // Ends once no bit is left: held 5 releases 1, skips 2 and releases 4.
    for (std::uint32_t bit = 1; held != 0; bit <<= 1) {
      if (!(held & bit)) continue;
      held &= ~bit;
      server_.release(d, bit);
    }
  }
}

void WebViewer::drop(QWebSocketProtocol::CloseCode code, const QString& why, bool abort) {
  if (closed_) return;
  // Set before letGo and the socket calls, because a disconnected signal they cause comes back
  // into drop and must find it done.
  closed_ = true;
  ping_.stop();
  letGo();
  if (!abort && socket_->state() == QAbstractSocket::ConnectedState)
    socket_->close(code, why);
  else
    socket_->abort();
  emit closed(this);
  deleteLater();
}
