/*
 * Moves bytes between one client's non-blocking socket and its owner, driven by Qt's event loop.
 * Incoming bytes are decoded into messages for the handler, and descriptors wait in a queue until
 * the handler takes them. Outgoing bytes are sent at once where possible, and the rest when the
 * socket is writable again. Every fault leads to end(), and since a handler or a send may call it,
 * the loops check ended() on each pass.
 */
#include "ClientSession.h"

#include <sys/socket.h>

#include "services/protocol/DescriptorPassing.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The emulator only ever sends small messages; a client with this much
// unread has stopped reading and is let go rather than buffered forever.
constexpr std::size_t kMaxOutgoing = 1 << 20;
// Reads per wake-up are bounded so that one busy client cannot starve the
// others or the window.
constexpr std::size_t kMaxReadPerWake = 1 << 20;
constexpr std::size_t kReadChunk = 128 * 1024;

}  // namespace

ClientSession::ClientSession(lcd_protocol::UniqueFd socket, lcd_protocol::Peer peer, std::uint64_t sequence,
                             MessageHandler onMessage, QObject* parent)
    : QObject(parent),
      socket_(std::move(socket)),
      peer_(peer),
      sequence_(sequence),
      onMessage_(std::move(onMessage)),
      readNotifier_(new QSocketNotifier(socket_.get(), QSocketNotifier::Read, this)),
      writeNotifier_(new QSocketNotifier(socket_.get(), QSocketNotifier::Write, this)) {
  // An idle socket is nearly always writable, so this notifier would fire without pause if it were
  // on while nothing is queued.
  writeNotifier_->setEnabled(false);
  connect(readNotifier_, &QSocketNotifier::activated, this, &ClientSession::readAvailable);
  connect(writeNotifier_, &QSocketNotifier::activated, this, &ClientSession::writeAvailable);
  silenceDeadline_.setSingleShot(true);
  // One timer serves both deadlines: with no role yet it is the hello that is late, otherwise a
  // control client has gone quiet.
  connect(&silenceDeadline_, &QTimer::timeout, this, [this] {
    end(role() ? "a control client idle for " + std::to_string(kControlIdleMs / 1000) + " s"
               : "no hello within the deadline");
  });
  silenceDeadline_.start(kHelloDeadlineMs);
}

// Calls after the first do nothing, so closed is emitted once. Deletion is deferred because the
// caller may be this object's own read loop or message handler, which still uses its members
// afterwards.
void ClientSession::end(const std::string& reason) {
  if (ended()) return;
  if (!reason.empty())
    std::fprintf(stderr, "lcd-emulator: closing the connection of pid %d: %s\n", static_cast<int>(peer_.pid),
                 reason.c_str());
  // The notifiers go off before the socket closes, as its number may be reused for another
  // descriptor.
  readNotifier_->setEnabled(false);
  writeNotifier_->setEnabled(false);
  silenceDeadline_.stop();
  socket_.reset();
  emit closed(this);
  deleteLater();
}

void ClientSession::readAvailable() {
  std::size_t total = 0;
  while (!ended() && total < kMaxReadPerWake) {
    auto room = inbound_.reader().prepare(kReadChunk);
    bool lost = false;
    const ssize_t n = lcd_protocol::receiveWithDescriptors(socket_.get(), room, arrived_, lost);
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR) return;
      return end(std::string("read failed: ") + std::strerror(errno));
    }
    // A descriptor the kernel could not hand over (none to spare) is missed
    // by the message it came with, which is refused for the lack of it.
    if (lost) std::fprintf(stderr, "lcd-emulator: a descriptor from pid %d was lost\n", static_cast<int>(peer_.pid));
    // Queued before the messages are decoded, so that a handler finds the descriptor that came
    // with its message.
    for (auto& fd : arrived_) descriptors_.push_back(std::move(fd));
    arrived_.clear();
    if (descriptors_.size() > kMaxHeldDescriptors) return end("descriptors sent that no message takes");
    // The client closed its end, an ordinary goodbye, so the empty reason keeps it out of the log.
    if (n == 0) return end("");
    inbound_.reader().commit(static_cast<std::size_t>(n));
    total += static_cast<std::size_t>(n);
    while (!ended()) {
      auto m = inbound_.next();
      if (!m) break;
      // Done after decoding, when a hello has already set the role: an applet's timer stops here
      // for good.
      restartSilenceDeadline();
      onMessage_(*this, *m);
    }
    if (!ended() && inbound_.failed()) return end(inbound_.error());
  }
}

lcd_protocol::UniqueFd ClientSession::takeDescriptor() {
  if (descriptors_.empty()) return {};
  lcd_protocol::UniqueFd fd = std::move(descriptors_.front());
  descriptors_.pop_front();
  return fd;
}

void ClientSession::restartSilenceDeadline() {
  if (role() == lcd_protocol::Role::Control)
    silenceDeadline_.start(kControlIdleMs);
  else
    silenceDeadline_.stop();
}

void ClientSession::queue(const lcd_protocol::Bytes& bytes) {
  if (ended()) return;
  // Only unsent bytes count. With 1,000,000 of them waiting, 48,576 more just fit into the
  // 1,048,576 allowed, and one more byte ends the session.
  if (outgoing_.size() - outgoingSent_ + bytes.size() > kMaxOutgoing) return end("the client does not read");
  outgoing_.insert(outgoing_.end(), bytes.begin(), bytes.end());
  writeAvailable();
}

void ClientSession::writeAvailable() {
  while (!ended() && outgoingSent_ < outgoing_.size()) {
    // Without MSG_NOSIGNAL, writing to a client that has gone would raise SIGPIPE and could kill
    // the whole emulator; this way it is an error for this session alone.
    const ssize_t n = ::send(socket_.get(), outgoing_.data() + outgoingSent_, outgoing_.size() - outgoingSent_,
                             MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR) break;
      return end(std::string("write failed: ") + std::strerror(errno));
    }
    outgoingSent_ += static_cast<std::size_t>(n);
  }
  if (ended()) return;
  // Sent bytes stay at the front of the buffer until all are out, which avoids shifting the rest
  // after each partial send.
  if (outgoingSent_ == outgoing_.size()) {
    outgoing_.clear();
    outgoingSent_ = 0;
  }
  writeNotifier_->setEnabled(!outgoing_.empty());
}
