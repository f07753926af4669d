/*
 * Runs one connection from its first bytes to an answer or a hand-over. Until the head is complete
 * or too long, readHead() peeks again from the start at each arrival; then it writes a response
 * and waits for the disconnect, or gives the socket away through upgrade. The deadline, the
 * disconnect and the hand-over all end in finish().
 */
#include "HttpExchange.h"

#include <string_view>

HttpExchange::HttpExchange(QTcpSocket* socket, const WebResponder& responder, QObject* parent)
    : QObject(parent), socket_(socket), responder_(responder) {
  socket_->setParent(this);
  deadline_.setSingleShot(true);
  connect(&deadline_, &QTimer::timeout, this, &HttpExchange::cut);
  deadline_.start(kDeadlineMs);
  connect(socket_, &QTcpSocket::readyRead, this, &HttpExchange::readHead);
  connect(socket_, &QTcpSocket::disconnected, this, &HttpExchange::finish);
}

void HttpExchange::cut() {
  socket_->abort();
  finish();
}

void HttpExchange::readHead() {
  if (answered_) {
    // Whatever follows the head (a body nobody asked for) is not read.
    socket_->readAll();
    return;
  }
  // One byte past the limit tells a head that is too long from one still arriving: 8193 bytes
  // without a blank line go on to parse, which sets 431.
  const QByteArray bytes = socket_->peek(RequestHead::kMaxBytes + 1);
  const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  if (!RequestHead::endOf(view) && bytes.size() <= static_cast<qsizetype>(RequestHead::kMaxBytes)) return;
  int status = 0;
  const auto head = RequestHead::parse(view, status);
  if (!head) return respond(WebResponder::refusal(status));
  const auto answer = responder_.answer(*head);
  if (const auto* response = std::get_if<HttpResponse>(&answer)) return respond(*response);
  answered_ = true;
  deadline_.stop();
  // Signals and parent go before finish() schedules the deletion, which would otherwise destroy
  // the socket as a child.
  disconnect(socket_, nullptr, this, nullptr);
  socket_->setParent(nullptr);
  QTcpSocket* socket = socket_;
  finish();
  emit upgrade(socket);
}

void HttpExchange::respond(const HttpResponse& response) {
  answered_ = true;
  socket_->readAll();
  socket_->write(WebResponder::serialize(response));
  // Closes once the answer is written; the deadline still covers a reader
  // that never takes it.
  socket_->disconnectFromHost();
}

void HttpExchange::finish() {
  // abort() can emit disconnected and so come here before cut() makes its own call.
  if (finished_) return;
  finished_ = true;
  emit finished(this);
  deleteLater();
}
