// The control channel on real sockets: a request reaches the owner's window
// and its answer the peer; a peer of another user, a line too long, a silent
// peer and an owner that never answers are each refused or told so without
// holding up the next peer; the client believes no socket of another user.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>

#include "platform/shell/ControlClient.h"
#include "platform/shell/ControlSocket.h"
#include "platform/win32.h"
#include "tests/platform/shell/CountingWindow.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using pistevo::shell::ControlClient;
using pistevo::shell::ControlSocket;

// The channel posts this message and the window counts it, so both must be given the same number.
constexpr UINT kRequest = WM_USER + 9;
// Serves as both user and group id of the child processes.
constexpr uid_t kNobody = 65534;

// The zeroed struct and the one byte held back keep the path terminated; a longer path is cut
// short.
sockaddr_un AddressOf(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

// A peer that speaks raw bytes.
class RawPeer {
public:
    explicit RawPeer(const std::string& path) : fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        const sockaddr_un address = AddressOf(path);
        connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        // Bounds each read, so a connection that is not closed fails the test after a while
        // instead of hanging it.
        timeval limit{20, 0};  // generous: the machine may be loaded
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    }
    ~RawPeer() { close(fd); }

    bool Connected() const { return connected; }
    void Send(const std::string& bytes) const
    {
        // MSG_NOSIGNAL turns a send to a closed connection into an error; without it SIGPIPE would
        // end the whole test program.
        ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }
    // For more than the channel reads: it may answer and close while the rest
    // is still on its way, so the send may end early.
    void SendUntilRefused(const std::string& bytes) const
    {
        size_t sent = 0;
        ssize_t n = 0;
        // A send may take part of the bytes, so the rest is offered again until everything is gone
        // or an error ends it.
        while (sent < bytes.size() && (n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL)) > 0)
            sent += static_cast<size_t>(n);
    }
    // Everything until the channel closes the connection.
    std::string ReadToEnd() const
    {
        std::string all;
        char buffer[1024];
        ssize_t got;
        // Stops at 0, when the other side has closed, or at -1, on an error or the time limit, and
        // keeps what came before.
        while ((got = read(fd, buffer, sizeof buffer)) > 0) {
            all.append(buffer, static_cast<size_t>(got));
        }
        return all;
    }

private:
    int fd;
    bool connected = false;
};

// Gives each test a folder, a socket path and a window of its own. The test's thread plays the
// owner and has to dispatch the window's messages itself, so a client that waits for an answer
// runs on another thread.
class ControlSocketTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp puts the unique name over the X's. The folder it makes
        // is open to its owner alone.
        char pattern[] = "/tmp/pistevo-control-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        path = (folder / "control.socket").string();
    }

    void TearDown() override { fs::remove_all(folder); }

    // Listens on a channel of the given deadlines.
    ControlSocket& Listening(std::chrono::milliseconds read = 2s, std::chrono::milliseconds answer = 5s)
    {
        // The first deadline is for the peer to send its line, the second for the owner to answer
        // it.
        channel.emplace(path, read, answer);
        std::string error;
        EXPECT_TRUE(channel->Listen(window.Handle(), kRequest, error)) << error;
        return *channel;
    }

    // Plays the owner: waits for the request and answers it, if it comes.
    std::string AnswerNext(const std::string& reply)
    {
        // Waits for one message more than were counted before: after a first exchange the count is
        // 1 and this waits for 2. A request whose message was already dispatched would therefore
        // be missed.
        if (!window.WaitFor(window.Count() + 1)) {
            return "(no request)";
        }
        const auto request = channel->Take();
        if (!request) {
            return "(nothing to take)";
        }
        // The serial ties the reply to the request it was taken with, so that a late one cannot
        // reach a later peer.
        channel->Answer(request->serial, reply);
        return request->text;
    }

    fs::path folder;
    std::string path;
    CountingWindow window{kRequest};
    // Declared after the window and so destroyed before it, which keeps the window alive for as
    // long as the channel that was given its handle. Empty until Listening(), so a test can first
    // prepare the path.
    std::optional<ControlSocket> channel;
};

TEST_F(ControlSocketTest, ARequestReachesTheOwnerAndItsAnswerThePeer)
{
    Listening();
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // Ask waits for the reply, which AnswerNext gives from this thread; called here directly, it
    // would run into the answer deadline.
    auto asked = std::async(std::launch::async, [&] { return ControlClient::Ask(path, "show UGKO"); });
    EXPECT_EQ(AnswerNext("shown 2/3 Kutaisi\nwith a line break"), "show UGKO");
    const ControlClient::Result result = asked.get();
    EXPECT_EQ(result.outcome, ControlClient::Outcome::Answered);
    EXPECT_EQ(result.reply, "shown 2/3 Kutaisi with a line break") << "an answer is one line";
    EXPECT_FALSE(channel->Take()) << "a request is taken once";

    // The bytes of a request reach the owner as they came, for it to judge.
    RawPeer garbage(path);
    ASSERT_TRUE(garbage.Connected());
    // The length is explicit because of the zero byte in the middle. Six bytes are sent and the
    // owner gets five, without the line feed.
    garbage.Send(std::string("\x01\xFF\0zz\n", 6));
    EXPECT_EQ(AnswerNext("error not a request"), std::string("\x01\xFF\0zz", 5));
    EXPECT_EQ(garbage.ReadToEnd(), "error not a request\n");
}

TEST_F(ControlSocketTest, ALineTooLongIsRefusedWithoutTroublingTheOwner)
{
    Listening();
    RawPeer longest(path);
    // With its line feed this is exactly kMaxRequest bytes, the longest line still accepted.
    longest.Send(std::string(ControlSocket::kMaxRequest - 1, 'a') + "\n");
    EXPECT_EQ(AnswerNext("ok"), std::string(ControlSocket::kMaxRequest - 1, 'a'));
    EXPECT_EQ(longest.ReadToEnd(), "ok\n");

    RawPeer tooLong(path);
    tooLong.SendUntilRefused(std::string(100'000, 'a'));
    EXPECT_EQ(tooLong.ReadToEnd(), "error request too long\n");
    // Dispatches what is still posted, so that a message for the refused line would show up in the
    // count.
    window.DispatchAll();
    EXPECT_EQ(window.Count(), 1) << "the owner heard of the first request only";
}

TEST_F(ControlSocketTest, ASilentOrHalfPeerIsDroppedAndTheNextIsServed)
{
    Listening(300ms);
    RawPeer silent(path);
    RawPeer half(path);
    half.Send("show UG");  // no line feed, and it never comes
    // This thread dispatches nothing during the two reads below, so a request arriving meanwhile
    // stays posted until AnswerNext counts it.
    auto asked = std::async(std::launch::async, [&] { return ControlClient::Ask(path, "show UGSB"); });
    EXPECT_EQ(silent.ReadToEnd(), "") << "closed unanswered";
    EXPECT_EQ(half.ReadToEnd(), "");
    EXPECT_EQ(AnswerNext("shown 1/3 Batumi"), "show UGSB");
    EXPECT_EQ(asked.get().reply, "shown 1/3 Batumi");
}

TEST_F(ControlSocketTest, AnOwnerThatDoesNotAnswerIsSaidSoAndItsLateAnswerDropped)
{
    Listening(2s, 300ms);
    // Called on the owner's own thread on purpose: nothing dispatches or answers while it waits,
    // so the 300 ms run out.
    const ControlClient::Result result = ControlClient::Ask(path, "show UGSB");
    EXPECT_EQ(result.reply, "error the applet did not answer");
    // Uses up the first request's message, which AnswerNext would otherwise take for that of the
    // second.
    window.DispatchAll();
    // Either outcome is accepted: the channel may have dropped the expired request or may still
    // hand it out.
    if (const auto late = channel->Take()) {
        channel->Answer(late->serial, "too late");
    }
    auto next = std::async(std::launch::async, [&] { return ControlClient::Ask(path, "show UGKO"); });
    EXPECT_EQ(AnswerNext("shown 2/3 Kutaisi"), "show UGKO");
    EXPECT_EQ(next.get().reply, "shown 2/3 Kutaisi") << "the late answer went to no one";
}

TEST_F(ControlSocketTest, StoppingTellsAWaitingPeerAndRemovesTheSocket)
{
    Listening();
    auto asked = std::async(std::launch::async, [&] { return ControlClient::Ask(path, "show UGSB"); });
    // Stop must find a request already passed to the owner and not yet answered, so wait for its
    // message but do not take it.
    ASSERT_TRUE(window.WaitFor(1));
    channel->Stop();
    EXPECT_EQ(asked.get().reply, "error the applet did not answer");
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(ControlClient::Ask(path, "show UGSB").outcome, ControlClient::Outcome::NoListener);
}

TEST_F(ControlSocketTest, ASocketLeftByAnEarlierRunIsReplaced)
{
    // A socket file nobody listens on, as a run killed with SIGKILL leaves.
    const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = AddressOf(path);
    // bind creates the file and close leaves it there; without listen, a connection to it is
    // refused.
    ASSERT_EQ(bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(stale);
    EXPECT_EQ(ControlClient::Ask(path, "show UGSB").outcome, ControlClient::Outcome::NoListener);

    Listening();
    auto asked = std::async(std::launch::async, [&] { return ControlClient::Ask(path, "show UGSB"); });
    EXPECT_EQ(AnswerNext("shown 1/3 Batumi"), "show UGSB");
    EXPECT_EQ(asked.get().outcome, ControlClient::Outcome::Answered);
}

// Runs `body` in a child process as user nobody; its exit status.
template <typename Body>
int AsNobody(Body body)
{
    const pid_t child = fork();
    if (child == 0) {
        // The group goes first, since after setuid the process no longer has the right to change
        // it. Status 99 keeps this failure apart from the results of the body.
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) {
            _exit(99);
        }
        // _exit skips the exit handlers and destructors the child inherited, so it does not clean
        // up or report on behalf of the test.
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(ControlSocketTest, APeerOfAnotherUserIsClosedUnanswered)
{
    if (getuid() != 0) {
        GTEST_SKIP() << "needs root to connect as another user";
    }
    Listening();
    // Opened to everyone, as if the folder's protection failed: the peer's
    // credentials still keep it out.
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    const int status = AsNobody([&] {
        RawPeer peer(path);
        if (!peer.Connected()) {
            return 2;
        }
        peer.Send("show UGSB\n");
        return peer.ReadToEnd().empty() ? 0 : 1;
    });
    EXPECT_EQ(status, 0) << "2: could not connect; 1: was answered";
    // Lets a message posted by mistake arrive before the count is compared with 0.
    window.DispatchAll();
    EXPECT_EQ(window.Count(), 0);
}

TEST_F(ControlSocketTest, TheClientBelievesNoSocketOfAnotherUser)
{
    if (getuid() != 0) {
        GTEST_SKIP() << "needs root to listen as another user";
    }
    // The child has to create its socket in this folder, which mkdtemp opened to the present user
    // alone.
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) {
            _exit(99);
        }
        const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = AddressOf(path);
        if (bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            listen(listener, 1) != 0) {
            _exit(98);
        }
        // Tells the parent that the socket is listening. Without this the client could come too
        // early and report NoListener.
        [[maybe_unused]] const ssize_t told = write(ready[1], "r", 1);
        const int peer = accept(listener, nullptr, nullptr);
        // An answer in the usual form, so a client that did not look at the socket's owner would
        // return it as Answered.
        const char reply[] = "shown 1/1 Trap\n";
        [[maybe_unused]] const ssize_t sent = write(peer, reply, sizeof reply - 1);
        // Keeps the connection open until the parent kills the child.
        pause();
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    const ControlClient::Result result = ControlClient::Ask(path, "show UGSB");
    // The child is ended and reaped before the checks, as it would otherwise stay in pause.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_EQ(result.outcome, ControlClient::Outcome::Failed);
    EXPECT_EQ(result.reply, path + ": the socket belongs to another user");
}

TEST_F(ControlSocketTest, APathTooLongForASocketIsRefusedWithTheReason)
{
    // A Unix socket address on Linux has room for 108 bytes of path, so 200 characters cannot fit.
    ControlSocket longOne(std::string(200, 'x'));
    std::string error;
    EXPECT_FALSE(longOne.Listen(window.Handle(), kRequest, error));
    EXPECT_NE(error.find("File name too long"), std::string::npos) << error;
}

}  // namespace
