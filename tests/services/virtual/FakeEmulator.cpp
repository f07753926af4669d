/*
 * Listens on a Unix socket and serves it on one thread, one connection at a time: a script runs to
 * its end before the next accept. Waits in poll last at most 20 ms, so that the loops soon notice
 * the stop flag and the destructor can join.
 */
#include "FakeEmulator.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

#include "services/protocol/DescriptorPassing.h"

FakeEmulator::FakeEmulator(const std::string& path, Script script) : script_(std::move(script)) {
  listener_.reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  ::unlink(path.c_str());  // the previous fake's
  if (::bind(listener_.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listener_.get(), 8) != 0)
    throw std::runtime_error("fake emulator cannot listen");
  // Started last, when the socket already listens: a client may connect as soon as the constructor
  // returns.
  thread_ = std::thread([this] { run(); });
}

FakeEmulator::~FakeEmulator() {
  stopping_ = true;
  thread_.join();
}

void FakeEmulator::run() {
  while (!stopping_) {
    pollfd p{listener_.get(), POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    lcd_protocol::UniqueFd client(::accept(listener_.get(), nullptr, nullptr));
    if (!client) continue;
    ++accepted_;
    // A socket not kept is closed at the end of this pass, which the library sees as the emulator
    // hanging up.
    if (script_(client.get(), *this)) kept_.push_back(std::move(client));
  }
}

std::optional<lcd_protocol::ClientMessage> FakeEmulator::readMessage(int socket,
                                                                     lcd_protocol::EmulatorInbound& inbound) {
  for (;;) {
    // One read may bring several messages, or part of one; those already complete are handed out
    // before the socket is read again.
    if (auto m = inbound.next()) {
      std::lock_guard lock(mutex_);
      received_.push_back(m->index());
      return m;
    }
    if (inbound.failed() || stopping_) return std::nullopt;
    pollfd p{socket, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    auto room = inbound.reader().prepare(64 * 1024);
    bool lost = false;
    const ssize_t n = lcd_protocol::receiveWithDescriptors(socket, room, descriptors_, lost);
    // Zero is the peer's close; an error ends the reading the same way.
    if (n <= 0) return std::nullopt;
    inbound.reader().commit(static_cast<std::size_t>(n));
  }
}

lcd_protocol::UniqueFd FakeEmulator::takeDescriptor() {
  if (descriptors_.empty()) return {};
  lcd_protocol::UniqueFd fd = std::move(descriptors_.front());
  descriptors_.erase(descriptors_.begin());
  return fd;
}

std::vector<std::size_t> FakeEmulator::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

void FakeEmulator::sendBytes(int socket, const std::vector<std::uint8_t>& bytes) {
  // Without MSG_NOSIGNAL, a send to a peer that has closed would raise SIGPIPE and by default end
  // the test process.
  [[maybe_unused]] ssize_t n = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}
