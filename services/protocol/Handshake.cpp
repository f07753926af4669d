/*
 * Opens a Unix socket to the emulator and takes it as far as the welcome message, or says why that
 * failed. handshake() fixes one deadline, connects, checks the peer's user, sends the hello and
 * leaves the waiting to awaitWelcome. The result moves through these steps by value and carries
 * both the socket and the parser. A failure is a fresh result with neither of them.
 */
#include "services/protocol/Handshake.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>

#include "services/protocol/MessageCodec.h"
#include "services/protocol/PeerCredentials.h"

namespace lcd_protocol {
namespace {

using Clock = std::chrono::steady_clock;

HandshakeResult failure(HandshakeOutcome outcome, std::string error) {
  HandshakeResult r;
  r.outcome = outcome;
  r.error = std::move(error);
  return r;
}

UniqueFd connectSocket(const std::string& path, int& error) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // A path as long as sun_path is refused too, because the copy below includes the terminating
  // zero.
  if (path.size() >= sizeof addr.sun_path) {
    error = ENAMETOOLONG;
    return {};
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  // Both calls set errno, so one branch reports either. A non-blocking connect on a Unix socket
  // succeeds or fails at once, with no pending state to wait for.
  if (!fd || ::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    error = errno;
    return {};
  }
  return fd;
}

// Reads until the welcome has arrived, the peer closes or the deadline passes.
HandshakeResult awaitWelcome(HandshakeResult r, Clock::time_point deadline) {
  for (;;) {
    // Parsing comes before waiting, so a welcome that is already buffered is found without another
    // poll.
    if (r.inbound->next() && r.inbound->welcomed()) return r;
    if (r.inbound->failed()) return failure(HandshakeOutcome::ProtocolError, r.inbound->error());
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // The cast drops fractions, so 0.6 ms left counts as 0 and ends the wait. That also keeps a
    // negative timeout, which would block forever, out of poll.
    if (left.count() <= 0) return failure(HandshakeOutcome::Silent, "the emulator does not answer");
    pollfd p{r.socket.get(), POLLIN, 0};
    // A timeout and an interrupted poll both go round again, where the deadline check decides.
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    auto room = r.inbound->reader().prepare(4096);
    const ssize_t n = ::recv(r.socket.get(), room.data(), room.size(), 0);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
      return failure(HandshakeOutcome::Refused, "the emulator closed the connection");
    // Only bytes that really arrived are committed. After EAGAIN or EINTR nothing is, and the loop
    // polls again.
    if (n > 0) r.inbound->reader().commit(static_cast<std::size_t>(n));
  }
}

}  // namespace

HandshakeResult handshake(const std::string& path, const Hello& hello, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  int error = 0;
  HandshakeResult r;
  r.socket = connectSocket(path, error);
  // A full backlog means an emulator that exists but does not accept.
  if (!r.socket && error == EAGAIN) return failure(HandshakeOutcome::Silent, "the emulator does not accept");
  if (!r.socket) {
    auto noEmulator = failure(HandshakeOutcome::NoEmulator, path + ": " + std::strerror(error));
    noEmulator.connectError = error;
    return noEmulator;
  }
  // The peer is checked before anything is sent, so a process of another user does not get the
  // hello.
  if (!peerIsSameUser(r.socket.get()))
    return failure(HandshakeOutcome::OtherUser, path + ": the emulator runs as another user");

  Bytes out;
  encode(out, hello);
  // A fresh socket's buffer takes the small hello whole.
  if (::send(r.socket.get(), out.data(), out.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(out.size()))
    return failure(HandshakeOutcome::Refused, "the emulator closed the connection");
  r.inbound = std::make_unique<ClientInbound>(hello.role, hello.capabilities);
  // Set in advance: awaitWelcome hands this result back unchanged on success and replaces it on
  // failure.
  r.outcome = HandshakeOutcome::Connected;
  return awaitWelcome(std::move(r), deadline);
}

}  // namespace lcd_protocol
