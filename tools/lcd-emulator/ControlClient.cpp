/*
 * Runs one command against the emulator in a single blocking exchange: check the arguments, shake
 * hands, send the command, wait for the reply. The reply's status and text become the exit status
 * and the output. Status 0 means done, 1 a failure on the way or in the emulator, and 2 a command
 * that is wrong in itself, whether noticed here or there.
 */
#include "ControlClient.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "services/protocol/Handshake.h"
#include "services/protocol/MessageCodec.h"
#include "services/protocol/SocketPath.h"

namespace proto = lcd_protocol;

namespace control_client {
namespace {

constexpr std::chrono::milliseconds kConnectTimeout{2000};
// Limits each single wait in poll, not the exchange as a whole; the count starts anew whenever
// some bytes move.
constexpr int kReplyTimeoutMs = 10000;

int fail(const std::string& message) {
  std::fprintf(stderr, "lcd-emulator: %s\n", message.c_str());
  return 1;
}

int usageError(const std::string& message) {
  std::fprintf(stderr, "lcd-emulator: %s\nRun with --help for more information.\n", message.c_str());
  return 2;
}

// The emulator's reply to a command that is wrong in itself.
constexpr std::uint32_t kUsageReply = 2;

// A send may take only part of the bytes, so it goes on from where the last one stopped. False
// means a timeout or a broken connection.
bool sendAll(int fd, const proto::Bytes& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, kReplyTimeoutMs) <= 0) return false;
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
    if (n > 0) sent += static_cast<std::size_t>(n);
  }
  return true;
}

// Looks at what is already buffered before it waits, since the reply may have arrived with an
// earlier read and poll would then wait for bytes that never come. A timeout, a closed connection
// or a malformed message gives nothing.
std::optional<proto::CommandReply> awaitReply(int fd, proto::ClientInbound& inbound) {
  for (;;) {
    if (auto m = inbound.next())
      if (auto* reply = std::get_if<proto::CommandReply>(&*m)) return *reply;
    if (inbound.failed()) return std::nullopt;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kReplyTimeoutMs) <= 0) return std::nullopt;
    auto room = inbound.reader().prepare(64 * 1024);
    const ssize_t n = ::recv(fd, room.data(), room.size(), 0);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return std::nullopt;
    if (n > 0) inbound.reader().commit(static_cast<std::size_t>(n));
  }
}

}  // namespace

int run(std::vector<std::string> args) {
  if (args.empty()) return usageError("ctl needs a command: press, release, tap, plug, unplug, snapshot, status, quit");
  // The command word counts as an argument here. Both limits are checked before connecting, so a
  // bad call gets its usage error even when no emulator runs.
  if (args.size() > proto::kMaxCommandArgs)
    return usageError("ctl takes at most " + std::to_string(proto::kMaxCommandArgs) + " arguments");
  for (const auto& a : args)
    if (a.size() > proto::kMaxArgBytes)
      return usageError("a ctl argument is longer than " + std::to_string(proto::kMaxArgBytes) + " bytes");
  // The emulator has another working directory: a relative file name means
  // this one's.
  if (args[0] == "snapshot" && args.size() == 3) args[2] = std::filesystem::absolute(args[2]).string();

  const std::string path = proto::socketPath();
  proto::Hello hello;
  hello.role = proto::Role::Control;
  hello.name = "lcd-emulator ctl";
  auto link = proto::handshake(path, hello, kConnectTimeout);
  if (link.outcome == proto::HandshakeOutcome::NoEmulator) {
    // Only a missing socket or one nobody listens on means that; a socket
    // that refuses this user (its mode, a closed directory) is another story.
    if (link.connectError == ENOENT || link.connectError == ECONNREFUSED)
      return fail("no emulator is running on " + path);
    return fail("cannot reach the emulator on " + link.error);
  }
  if (link.outcome != proto::HandshakeOutcome::Connected) return fail(link.error);

  proto::Bytes request;
  proto::encode(request, proto::Command{args});
  // The decoder has to be told before awaitReply() feeds it the reply's bytes.
  link.inbound->expectCommandReply();
  if (!sendAll(link.socket.get(), request)) return fail("the emulator closed the connection");
  auto reply = awaitReply(link.socket.get(), *link.inbound);
  if (!reply) return fail("no answer from the emulator");
  // A usage error found by the emulator ends just like one found here, with the hint and status 2.
  if (reply->status == kUsageReply) return usageError(reply->text);
  if (reply->status != 0) return fail(reply->text);
  // Answers go to stdout and errors to stderr, so a script can capture the answer alone. The text
  // is printed as received, with no newline added.
  if (!reply->text.empty()) std::fputs(reply->text.c_str(), stdout);
  return 0;
}

}  // namespace control_client
