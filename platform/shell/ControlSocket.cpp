/*
 * Serves one-line requests on a background thread and has the window's thread answer them. Listen
 * starts Run, which accepts a peer and gives it to Serve; AskOwner then stores the request, posts
 * the message and sleeps until Answer or Stop wakes it, or time runs out. The window's thread
 * calls Take, then Answer with the serial it got. The request and its answer are shared under the
 * lock, while the stop event ends the polls. Stop joins the thread before closing the descriptors,
 * so the thread never polls a closed one.
 */
#include "platform/shell/ControlSocket.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/win32.h"

namespace pistevo::shell {

namespace {

using Clock = std::chrono::steady_clock;

int MillisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Never negative, since poll takes a negative timeout as an endless wait: 300 ms past the
    // deadline gives 0, not -300.
    return left > 0 ? static_cast<int>(left) : 0;
}

bool SameUser(int peer)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && length == sizeof credentials &&
           credentials.uid == getuid();
}

}  // namespace

ControlSocket::ControlSocket(std::string path, std::chrono::milliseconds readDeadline,
                             std::chrono::milliseconds answerDeadline)
    : path(std::move(path)), readDeadline(readDeadline), answerDeadline(answerDeadline)
{
}

ControlSocket::~ControlSocket()
{
    Stop();
}

bool ControlSocket::Listen(HWND owner, UINT message, std::string& error)
{
    // An earlier thread must be joined first: assigning to a joinable std::thread ends the
    // program.
    Stop();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        error = path + ": " + std::strerror(ENAMETOOLONG);
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    stopEvent = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // A socket left by a run that ended without removing it refuses every
    // connection; only the lock's holder gets here, so it is ours to replace.
    if (listener >= 0 && stopEvent >= 0) {
        // bind fails on a path that exists, even when nobody listens there.
        unlink(path.c_str());
    }
    // The mode is narrowed before listen, and until listen connections are refused, so no peer
    // gets in under the wider mode.
    if (listener < 0 || stopEvent < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        chmod(path.c_str(), 0600) != 0 || listen(listener, 8) != 0) {
        error = path + ": " + std::strerror(errno);
        CloseDescriptors();
        return false;
    }
    {
        std::lock_guard guard(lock);
        stopping = false;
    }
    thread = std::thread(&ControlSocket::Run, this, owner, message);
    return true;
}

void ControlSocket::Stop()
{
    if (thread.joinable()) {
        {
            // Set under the lock, so AskOwner cannot miss it between testing its condition and
            // going to sleep.
            std::lock_guard guard(lock);
            stopping = true;
        }
        answered.notify_all();
        // The notification reaches only a thread waiting in AskOwner; one inside poll needs the
        // event. Nothing reads the event back, so it stays set for later polls too.
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(stopEvent, &one, sizeof one);
        // The lock must be free here, as AskOwner needs it to finish.
        thread.join();
        // Removed only when a thread was running, so stopping a channel that never listened leaves
        // the path alone.
        unlink(path.c_str());
    }
    CloseDescriptors();
    std::lock_guard guard(lock);
    pending.reset();
    answer.reset();
}

void ControlSocket::CloseDescriptors()
{
    for (int* fd : {&listener, &stopEvent}) {
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
    }
}

std::optional<ControlSocket::Request> ControlSocket::Take()
{
    std::lock_guard guard(lock);
    if (!pending || taken) {
        return std::nullopt;
    }
    taken = true;
    // A copy is returned and the request stays pending, because Answer checks its serial.
    return pending;
}

void ControlSocket::Answer(uint64_t requestSerial, const std::string& reply)
{
    {
        std::lock_guard guard(lock);
        // If request 7 timed out and 8 is now pending, a late answer to 7 is dropped instead of
        // going to the peer of 8.
        if (!pending || pending->serial != requestSerial) {
            return;
        }
        answer = reply;
    }
    answered.notify_all();
}

bool ControlSocket::StopRequested(std::chrono::milliseconds wait) const
{
    pollfd stop{stopEvent, POLLIN, 0};
    return poll(&stop, 1, static_cast<int>(wait.count())) > 0;
}

void ControlSocket::Run(HWND owner, UINT message)
{
    pollfd waits[2] = {{listener, POLLIN, 0}, {stopEvent, POLLIN, 0}};
    for (;;) {
        if (poll(waits, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (waits[1].revents != 0) {
            return;
        }
        // The listener does not block either, so a peer that left after poll reported it cannot
        // hang the thread.
        const int peer = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (peer >= 0) {
            Serve(peer, owner, message);
            close(peer);
        } else if ((errno == EMFILE || errno == ENFILE) && StopRequested(std::chrono::milliseconds(100))) {
            // Out of descriptors the peer stays queued and poll says so at
            // once: wait a little instead of spinning.
            return;
        }
    }
}

void ControlSocket::Serve(int peer, HWND owner, UINT message)
{
    if (!SameUser(peer)) {
        return;
    }
    bool tooLong = false;
    const std::optional<std::string> line = ReadLine(peer, tooLong);
    if (tooLong) {
        Send(peer, "error request too long");
    } else if (line) {
        Send(peer, AskOwner(*line, owner, message));
    }
}

std::optional<std::string> ControlSocket::ReadLine(int peer, bool& tooLong) const
{
    // One deadline covers the whole line, so a peer sending a byte at a time cannot extend it.
    const auto deadline = Clock::now() + readDeadline;
    char buffer[kMaxRequest];
    size_t length = 0;
    for (;;) {
        pollfd waits[2] = {{peer, POLLIN, 0}, {stopEvent, POLLIN, 0}};
        const int ready = poll(waits, 2, MillisecondsLeft(deadline));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0 || waits[1].revents != 0) {
            return std::nullopt;  // silent past the deadline, or the channel stops
        }
        const ssize_t got = read(peer, buffer + length, sizeof buffer - length);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (got <= 0) {
            return std::nullopt;  // the peer left without a whole line
        }
        const size_t before = length;
        length += static_cast<size_t>(got);
        // Only the new bytes are searched. A line of 255 bytes and its line feed just fits; 256
        // bytes without one are too long.
        if (const void* end = std::memchr(buffer + before, '\n', length - before)) {
            return std::string(static_cast<const char*>(buffer), static_cast<const char*>(end));
        }
        if (length == sizeof buffer) {
            tooLong = true;
            return std::nullopt;
        }
    }
}

void ControlSocket::Send(int peer, std::string reply) const
{
    // One line, whatever the answer holds.
    for (char& c : reply) {
        if (c == '\n') {
            c = ' ';
        }
    }
    // At most 511 bytes of text and the line feed, which is as much as ControlClient reads.
    reply = reply.substr(0, kMaxReply - 1) + '\n';
    const auto deadline = Clock::now() + readDeadline;
    for (size_t sent = 0; sent < reply.size();) {
        const ssize_t n = send(peer, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        pollfd room{peer, POLLOUT, 0};
        if (n == 0 || errno != EAGAIN || poll(&room, 1, MillisecondsLeft(deadline)) <= 0) {
            return;  // gone, or not reading: the answer is dropped
        }
    }
}

std::string ControlSocket::AskOwner(const std::string& text, HWND owner, UINT message)
{
    std::unique_lock guard(lock);
    pending = Request{++serial, text};
    taken = false;
    answer.reset();
    // Released while posting, so the window's thread can take the request at once. An answer given
    // before the lock is held again is not lost: wait_for tests the condition before it sleeps.
    guard.unlock();
    PostMessageW(owner, message, 0, 0);
    guard.lock();
    answered.wait_for(guard, answerDeadline, [&] { return answer.has_value() || stopping; });
    // The fallback text serves both a timeout and a stop. Clearing the request below is what makes
    // Answer ignore a late reply.
    std::string reply = answer.value_or("error the applet did not answer");
    pending.reset();
    answer.reset();
    return reply;
}

}  // namespace pistevo::shell
