/*
 * Plays the applet's side of the emulator protocol over one socket, blocking the calling thread
 * while it waits. Requests are encoded to bytes and written by sendRaw or sendRawWithDescriptor;
 * answers come back through next(), which feeds received bytes to inbound_ and returns one decoded
 * message. Messages that arrive while another is awaited go to backlog_, where nextButtons looks
 * before it reads the socket. An empty socket_ marks a connection that failed or ended.
 */
#include "RawApplet.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "services/protocol/DescriptorPassing.h"
#include "services/protocol/Handshake.h"

namespace proto = lcd_protocol;

RawApplet::RawApplet(const std::string& name, const std::string& socketPath, proto::Role role,
                     std::uint32_t capabilities) {
  proto::Hello hello;
  hello.name = name;
  hello.role = role;
  hello.capabilities = capabilities;
  auto r = proto::handshake(socketPath, hello, std::chrono::milliseconds(20000));
  // inbound_ stays null here, so check connected() before any call that reads or opens.
  if (r.outcome != proto::HandshakeOutcome::Connected) return;
  socket_ = std::move(r.socket);
  inbound_ = std::move(r.inbound);
  features_ = inbound_->features();
}

void RawApplet::sendRaw(const proto::Bytes& bytes) {
  std::size_t sent = 0;
  while (socket_ && sent < bytes.size()) {
    pollfd p{socket_.get(), POLLOUT, 0};
    // The 20 s bound each wait for room, not the whole send; when it runs out the rest of the
    // message is dropped.
    if (::poll(&p, 1, 20000) <= 0) return;
    // MSG_NOSIGNAL makes a closed peer an error return here instead of a SIGPIPE that would end
    // the test process.
    const ssize_t n = ::send(socket_.get(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno != EAGAIN) return;
    if (n > 0) sent += static_cast<std::size_t>(n);
  }
}

std::optional<proto::EmulatorMessage> RawApplet::next(int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // One recv can bring several messages, so those already buffered go out before the deadline is
    // checked.
    if (auto m = inbound_->next()) return m;
    if (inbound_->failed()) return std::nullopt;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd p{socket_.get(), POLLIN, 0};
    // A timeout or an interrupted poll goes round again, and the deadline check above ends the
    // wait.
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    auto room = inbound_->reader().prepare(4096);
    const ssize_t n = ::recv(socket_.get(), room.data(), room.size(), 0);
    if (n == 0 || (n < 0 && errno != EAGAIN)) {
      socket_.reset();
      return std::nullopt;
    }
    if (n > 0) inbound_->reader().commit(static_cast<std::size_t>(n));
  }
}

std::optional<std::uint32_t> RawApplet::open(proto::Device device) {
  proto::Bytes bytes;
  proto::encode(bytes, proto::Open{device});
  inbound_->expectOpenReply(device);
  sendRaw(bytes);
  // Each message that arrives starts a fresh 20 s wait.
  while (auto m = next(20000)) {
    if (auto* reply = std::get_if<proto::OpenReply>(&*m)) return reply->status;
    backlog_.push_back(*m);
  }
  return std::nullopt;
}

std::optional<proto::OpenSharedReply> RawApplet::openShared(proto::Device device, int descriptor) {
  proto::Bytes bytes;
  proto::encode(bytes, proto::OpenShared{device});
  inbound_->expectOpenReply(device, true);
  if (descriptor < 0)
    sendRaw(bytes);
  else
    sendRawWithDescriptor(bytes, descriptor);
  while (auto m = next(20000)) {
    if (auto* reply = std::get_if<proto::OpenSharedReply>(&*m)) return *reply;
    backlog_.push_back(*m);
  }
  return std::nullopt;
}

void RawApplet::sendRawWithDescriptor(const proto::Bytes& bytes, int descriptor) {
  // The small message goes out whole on a socket that has room.
  if (socket_ && proto::sendWithDescriptor(socket_.get(), bytes, descriptor) != static_cast<ssize_t>(bytes.size()))
    socket_.reset();
}

void RawApplet::sharedRows(proto::Device device, std::uint32_t priority, std::uint32_t slot,
                           std::vector<proto::RowRun> runs) {
  proto::Bytes bytes;
  proto::encode(bytes, proto::SharedRows{device, priority, slot, std::move(runs)});
  sendRaw(bytes);
}

void RawApplet::close(proto::Device device) {
  proto::Bytes bytes;
  proto::encode(bytes, proto::Close{device});
  sendRaw(bytes);
}

void RawApplet::frame(proto::Device device, std::uint32_t priority, std::uint8_t fill) {
  proto::Bytes bitmap(proto::bitmapBytes(device), fill);
  // The fill covered the four header bytes too; they are set again here, and the pixels start at
  // byte 4.
  bitmap[0] = static_cast<std::uint8_t>(proto::bitmapFormat(device));
  bitmap[1] = bitmap[2] = bitmap[3] = 0;
  proto::Bytes bytes;
  proto::encodeFrame(bytes, device, priority, bitmap);
  sendRaw(bytes);
}

void RawApplet::rows(proto::Device device, std::uint32_t priority, int first, int count, std::uint8_t fill) {
  const proto::Bytes pixels(proto::pixelBytes(device), fill);
  // First 10 and count 4 name rows 10 to 13 of the full-size pixel buffer.
  const proto::RowRun run{static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(count)};
  proto::Bytes bytes;
  proto::encodeFrameRows(bytes, device, priority, pixels, {&run, 1});
  sendRaw(bytes);
}

std::optional<std::uint32_t> RawApplet::nextButtons(proto::Device device, int timeoutMs) {
  // The oldest kept word goes first; words for the other device stay in place.
  for (auto it = backlog_.begin(); it != backlog_.end(); ++it) {
    if (auto* b = std::get_if<proto::Buttons>(&*it); b && b->device == device) {
      const std::uint32_t word = b->word;
      backlog_.erase(it);
      return word;
    }
  }
  while (auto m = next(timeoutMs)) {
    if (auto* b = std::get_if<proto::Buttons>(&*m); b && b->device == device) return b->word;
    backlog_.push_back(*m);
  }
  return std::nullopt;
}

std::size_t RawApplet::buttonsBeforeReply() const {
  return static_cast<std::size_t>(std::count_if(
      backlog_.begin(), backlog_.end(), [](const auto& m) { return std::holds_alternative<proto::Buttons>(m); }));
}

bool RawApplet::closedByPeer(int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (socket_ && std::chrono::steady_clock::now() < end) next(50);
  return !socket_;
}
