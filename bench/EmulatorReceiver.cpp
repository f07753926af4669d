/*
 * Runs a server and its client in one process, with Qt events pumped on the calling thread so that
 * the server can answer. The constructor makes the socket directory, the server and the encoded
 * inline messages; Connect then shakes hands and Open hands over the frame memory, and a step that
 * fails ends the chain. From then on Prepare picks the bytes and ReceivePrepared sends them and
 * pumps events until the frame counter moves. Prepare flips turn, which selects the page and its
 * slot or encoded message.
 */
#include "bench/EmulatorReceiver.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <future>

#include "abi/service_abi.h"
#include "services/protocol/DescriptorPassing.h"
#include "services/protocol/Handshake.h"

namespace proto = lcd_protocol;

namespace {

constexpr proto::Device colour = proto::Device::Color;

}  // namespace

EmulatorReceiver::EmulatorReceiver()
{
    // mkdtemp writes the name it made over the Xs, so the template has to be a writable array.
    char made[] = "/tmp/emulator-receiver-XXXXXX";
    if (!::mkdtemp(made)) {
        error = "cannot make a directory for the socket";
        return;
    }
    // Set only once the directory exists, because the destructor takes a non-empty name as its cue
    // to remove files.
    directory = made;
    auto listening = ListeningSocket::open(directory + "/socket", error);
    if (!listening)
        return;
    server = std::make_unique<EmulatorServer>(std::move(listening));
    const proto::RowRun band{BandFirst, BandRows};
    for (int i = 0; i < 2; ++i) {
        proto::Bytes& page = pages[i];
        // The first four bytes are a header, the format and three zeros, alike in both pages; the
        // pixels from byte 4 on are 0x11 or 0xEE, so subspan(4) gives the rows alone.
        page.assign(proto::bitmapBytes(colour), static_cast<std::uint8_t>(i == 0 ? 0x11 : 0xEE));
        page[0] = static_cast<std::uint8_t>(proto::bitmapFormat(colour));
        page[1] = page[2] = page[3] = 0;
        proto::encodeFrameRows(messages[int(Message::ScrollingBand)][i], colour, PriorityDefault,
                               std::span(page).subspan(4), {&band, 1});
        proto::encodeFrame(messages[int(Message::WholePage)][i], colour, PriorityDefault, page);
    }
    Connect();
}

EmulatorReceiver::~EmulatorReceiver()
{
    socket.reset();
    server.reset();
    if (!directory.empty()) {
        ::unlink((directory + "/socket").c_str());
        ::unlink((directory + "/socket.lock").c_str());
        ::rmdir(directory.c_str());
    }
}

// The handshake waits for the welcome, which the server on this thread
// sends only while its events run.
void EmulatorReceiver::Connect()
{
    proto::Hello hello;
    hello.name = "emulator_receiver";
    hello.capabilities = CapabilityColor | proto::kOfferSharedFrames;
    auto result = std::async(std::launch::async, [path = directory + "/socket", hello] {
        return proto::handshake(path, hello, std::chrono::milliseconds(20000));
    });
    while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    auto connected = result.get();
    if (connected.outcome != proto::HandshakeOutcome::Connected) {
        error = "no connection to the server: " + connected.error;
        return;
    }
    socket = std::move(connected.socket);
    Open();
}

void EmulatorReceiver::Open()
{
    memory = proto::FrameMemory::create(colour, error);
    if (!memory)
        return;
    proto::Bytes open;
    proto::encode(open, proto::OpenShared{colour});
    const proto::UniqueFd descriptor = memory->takeDescriptor();
    if (proto::sendWithDescriptor(socket.get(), open, descriptor.get()) != static_cast<ssize_t>(open.size())) {
        error = "the shared open did not go out";
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!server->owner(colour) && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The loop ends on ownership or on the deadline, so the owner is asked once more to tell them
    // apart.
    if (!server->owner(colour)) {
        error = "the server did not open the device";
        return;
    }
    // Rows need a whole frame before them.
    Receive(Message::WholePage);
}

void EmulatorReceiver::WriteAll(const proto::Bytes& bytes)
{
    // A whole colour page is larger than the socket holds: the server reads
    // while the rest waits.
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_DONTWAIT keeps a full socket from blocking the thread that must also drain it;
        // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE.
        const ssize_t n = ::send(socket.get(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0)
            sent += static_cast<std::size_t>(n);
        else if (n < 0 && errno != EAGAIN && errno != EINTR)
            return;
        else
            QCoreApplication::processEvents();
    }
}

void EmulatorReceiver::ServeUntil(std::uint64_t frames)
{
    // WriteAll may already have let the server count the frame, so the counter is tested before
    // each wait; waiting first could sleep with nothing left to arrive.
    while (Frames() < frames)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Each message names the slot of its turn, which the server has released
// by the time Receive returns.
const proto::Bytes& EmulatorReceiver::Shared(Message message)
{
    static constexpr proto::RowRun band{BandFirst, BandRows};
    static constexpr proto::RowRun all{0, proto::kColorHeight};
    const proto::RowRun runs = message == Message::SharedBand ? band : all;
    memory->writeRows(static_cast<std::uint32_t>(turn), std::span(pages[turn]).subspan(4), {&runs, 1});
    shared.clear();
    proto::encode(shared, proto::SharedRows{colour, PriorityDefault, static_cast<std::uint32_t>(turn), {runs}});
    return shared;
}

void EmulatorReceiver::Prepare(Message message)
{
    const bool inline_ = message == Message::ScrollingBand || message == Message::WholePage;
    // The inline kinds are 0 and 1, which fit the first index of messages; the shared kinds are 2
    // and 3 and must go through Shared.
    prepared = inline_ ? &messages[int(message)][turn] : &Shared(message);
    turn = 1 - turn;
}

void EmulatorReceiver::ReceivePrepared()
{
    // Read before writing, since WriteAll can run server events that count this very frame.
    const std::uint64_t before = Frames();
    WriteAll(*prepared);
    ServeUntil(before + 1);
}
