/*
 * The constructor binds a socket in a fresh temporary directory, publishes its path in the
 * environment and starts a thread that serves one connection at a time. An eventfd carries the
 * stop request: both poll loops watch it beside their socket, and as nothing reads it, it stays
 * readable, so a single write ends the inner loop and then the outer one. The frame counters are
 * atomic because that thread adds to them while others may read them.
 */
#include "bench/QuietEmulator.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "services/protocol/EmulatorInbound.h"
#include "services/protocol/MessageCodec.h"

namespace proto = lcd_protocol;

namespace {

void SendAll(int socket, const proto::Bytes& bytes)
{
    // A stream socket may take only part of the buffer, so each call resumes where the last one
    // ended. MSG_NOSIGNAL makes a closed peer an error return instead of a SIGPIPE.
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += static_cast<std::size_t>(n);
    }
}

}  // namespace

QuietEmulator::QuietEmulator()
{
    char made[] = "/tmp/quiet-emulator-XXXXXX";
    if (!::mkdtemp(made))
        return;
    directory = made;
    const std::string path = directory + "/socket";
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    proto::UniqueFd bound(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!bound || ::bind(bound.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(bound.get(), 4) != 0)
        return;
    // The member takes the descriptor only once bind and listen have succeeded, so Listening()
    // stays false after each earlier return.
    listener = std::move(bound);
    stop.reset(::eventfd(0, EFD_CLOEXEC));
    ::setenv("LCD_EMULATOR_SOCKET", path.c_str(), 1);
    thread = std::thread([this] { Run(); });
}

QuietEmulator::~QuietEmulator()
{
    // After an early return from the constructor no thread was started, and there is nothing to
    // wake or join.
    if (thread.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(stop.get(), &one, sizeof one);
        thread.join();
    }
    if (!directory.empty()) {
        ::unlink((directory + "/socket").c_str());
        ::rmdir(directory.c_str());
    }
}

void QuietEmulator::Run()
{
    pollfd fds[2] = {{listener.get(), POLLIN, 0}, {stop.get(), POLLIN, 0}};
    while (::poll(fds, 2, -1) > 0 && !(fds[1].revents & POLLIN)) {
        proto::UniqueFd client(::accept(listener.get(), nullptr, nullptr));
        if (client)
            Serve(client.get());
    }
}

// One library connection until it closes or the peer is stopped.
void QuietEmulator::Serve(int socket)
{
    proto::EmulatorInbound inbound;
    pollfd fds[2] = {{socket, POLLIN, 0}, {stop.get(), POLLIN, 0}};
    while (::poll(fds, 2, -1) > 0 && !(fds[1].revents & POLLIN)) {
        auto room = inbound.reader().prepare(256 * 1024);
        const ssize_t n = ::recv(socket, room.data(), room.size(), 0);
        if (n <= 0)
            return;
        inbound.reader().commit(static_cast<std::size_t>(n));
        // One read may hold several messages or only part of one, so this drains the complete ones
        // and leaves the rest for the next read.
        while (auto m = inbound.next()) {
            proto::Bytes reply;
            if (std::holds_alternative<proto::Hello>(*m)) {
                proto::encode(reply, proto::Welcome{proto::kVersion, 1});
            } else if (auto* open = std::get_if<proto::Open>(&*m)) {
                proto::encode(reply, proto::OpenReply{open->device, 0});
            } else if (auto* frame = std::get_if<proto::Frame>(&*m)) {
                ++frames;
                frameBytes += frame->pixels.size();
            } else if (auto* rows = std::get_if<proto::FrameRows>(&*m)) {
                ++frames;
                for (const auto& run : rows->runs)
                    frameBytes += run.pixels.size();
            }
            if (!reply.empty())
                SendAll(socket, reply);
        }
        if (inbound.failed())
            return;
    }
}
