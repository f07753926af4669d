#pragma once
// The running applet's control channel: a Unix stream socket on which another
// process of the same user sends one request, a line of text, and reads one
// line back. A thread of its own accepts and reads, so that a slow or silent
// peer never holds up the user-interface thread; the window that owns the
// channel is posted a message for each request, and takes and answers it on
// its own thread.
//
// Only the process that holds the single-instance lock listens, in the lock's
// own directory, which is this user's and closed to others (0700). The socket
// is made 0600 all the same, and a peer whose credentials (SO_PEERCRED) name
// another user is closed unanswered, however it got there. A request is at
// most kMaxRequest bytes with its line feed and must arrive within the read
// deadline; a longer one is answered "error request too long", and a silent
// or half one is dropped. One peer is served at a time.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/win32/types.h"

namespace pistevo::shell {

class ControlSocket {
public:
    static constexpr size_t kMaxRequest = 256;
    static constexpr size_t kMaxReply = 512;

    struct Request {
        uint64_t serial;
        std::string text;  // without the line feed
    };

    explicit ControlSocket(std::string path, std::chrono::milliseconds readDeadline = std::chrono::seconds(2),
                           std::chrono::milliseconds answerDeadline = std::chrono::seconds(5));
    ~ControlSocket();
    ControlSocket(const ControlSocket&) = delete;
    ControlSocket& operator=(const ControlSocket&) = delete;

    const std::string& Path() const { return path; }

    // Listens on the path, replacing what an earlier run left there (the
    // caller holds the lock that makes the path its own), and from now on
    // posts `message` to `owner` for each request. False, with the reason in
    // `error`, when the socket cannot be made.
    bool Listen(HWND owner, UINT message, std::string& error);
    // Stops listening and removes the socket; nothing is posted after it
    // returns, and a peer waiting for its answer is told none comes.
    void Stop();

    // User-interface thread, after the message: the request waiting for an
    // answer, once.
    std::optional<Request> Take();
    // User-interface thread: the line that answers the request of `serial`;
    // too late once its peer has been told that no answer came.
    void Answer(uint64_t serial, const std::string& reply);

private:
    void Run(HWND owner, UINT message);
    void Serve(int peer, HWND owner, UINT message);
    // The line the peer sent, without its line feed; nothing when it sent
    // none within the deadline. `tooLong` tells a line past kMaxRequest.
    std::optional<std::string> ReadLine(int peer, bool& tooLong) const;
    void Send(int peer, std::string reply) const;
    std::string AskOwner(const std::string& text, HWND owner, UINT message);
    // Waits on the stop event for up to `wait`; true when it was set.
    bool StopRequested(std::chrono::milliseconds wait) const;
    void CloseDescriptors();

    const std::string path;
    const std::chrono::milliseconds readDeadline;
    const std::chrono::milliseconds answerDeadline;
    int listener = -1;
    int stopEvent = -1;
    std::thread thread;

    std::mutex lock;  // guards the members below, shared with the thread
    std::condition_variable answered;
    uint64_t serial = 0;
    std::optional<Request> pending;  // the request waiting for its answer
    bool taken = false;              // whether the window has it
    std::optional<std::string> answer;
    bool stopping = false;
};

}  // namespace pistevo::shell
