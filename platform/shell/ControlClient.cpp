/*
 * Carries out one request and reply over a Unix stream socket, blocking the caller. Ask connects,
 * checks which user the peer runs as, sends the request line and gathers bytes until the reply's
 * line feed. A missing listener is told apart from other failures, and the socket is closed
 * whichever way Ask returns.
 */
#include "platform/shell/ControlClient.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/shell/ControlSocket.h"

namespace pistevo::shell {

namespace {

struct Descriptor {
    int fd;
    ~Descriptor()
    {
        if (fd >= 0) {
            close(fd);
        }
    }
};

ControlClient::Result Failure(const std::string& path, const std::string& reason)
{
    return {ControlClient::Outcome::Failed, path + ": " + reason};
}

}  // namespace

ControlClient::Result ControlClient::Ask(const std::string& path, const std::string& request,
                                         std::chrono::milliseconds deadline)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path needs room for its terminating NUL as well, so one that exactly fills sun_path is
    // already too long.
    if (path.size() >= sizeof address.sun_path) {
        return Failure(path, std::strerror(ENAMETOOLONG));
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const Descriptor peer{socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    if (peer.fd < 0) {
        return Failure(path, std::strerror(errno));
    }
    // The connect, each send and each read wait no longer than this.
    timeval limit{};
    // A deadline of 1500 ms becomes 1 s and 500000 us. A zero timeval means no limit to the
    // kernel, so a deadline of 0 waits without end.
    limit.tv_sec = static_cast<time_t>(deadline.count() / 1000);
    limit.tv_usec = static_cast<suseconds_t>((deadline.count() % 1000) * 1000);
    setsockopt(peer.fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    setsockopt(peer.fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    if (connect(peer.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // A refused connection means that the socket file is there but no process listens on it.
        if (errno == ENOENT || errno == ECONNREFUSED) {
            return {Outcome::NoListener, {}};
        }
        return Failure(path, std::strerror(errno));
    }
    ucred credentials{};
    socklen_t length = sizeof credentials;
    // Checked before anything is sent, so the request never reaches another user's process.
    if (getsockopt(peer.fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || credentials.uid != getuid()) {
        return Failure(path, "the socket belongs to another user");
    }
    const std::string line = request + '\n';
    if (send(peer.fd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) {
        return Failure(path, errno == EAGAIN ? "no answer" : std::strerror(errno));
    }
    std::string reply;
    char buffer[ControlSocket::kMaxReply];
    while (reply.size() < sizeof buffer) {
        // The buffer is refilled from its start, but the read is capped by the room left in the
        // reply: after 200 bytes at most 312 more are taken, for 512 in all.
        const ssize_t got = read(peer.fd, buffer, sizeof buffer - reply.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return Failure(path, errno == EAGAIN ? "no answer" : std::strerror(errno));
        }
        if (got == 0) {
            break;
        }
        reply.append(buffer, static_cast<size_t>(got));
        if (const size_t end = reply.find('\n'); end != std::string::npos) {
            return {Outcome::Answered, reply.substr(0, end)};
        }
    }
    // Reached when the peer closes, or fills the whole limit, without sending a line feed.
    return Failure(path, "no answer");
}

}  // namespace pistevo::shell
