#pragma once
// The emulator's receiving path in this process, for measuring it: the real
// EmulatorServer on a socket of its own, and one applet connection whose
// messages are written by hand. Each Receive writes one frame message and
// runs the server's event loop until the device has counted it: a band of
// rows that scrolls (as the colour notes do) or a whole new page, inline or
// written into the open's shared frame memory (as the library does) with a
// message that names the rows.

#include <QCoreApplication>

#include <cstdint>
#include <memory>
#include <string>

#include "EmulatorServer.h"
#include "services/protocol/FrameMemory.h"
#include "services/protocol/MessageCodec.h"
#include "services/protocol/UniqueFd.h"

class EmulatorReceiver {
public:
    enum class Message { ScrollingBand, WholePage, SharedBand, SharedPage };

    // The rows of the band: those of the colour page's notes box.
    static constexpr int BandFirst = 172;
    static constexpr int BandRows = 19;

    EmulatorReceiver();
    ~EmulatorReceiver();

    // False, with the reason in Error(), when the server or the connection
    // could not be had.
    bool Ready() const { return error.empty(); }
    const std::string& Error() const { return error; }

    // One message of the kind, its pixels different from the last one's:
    // writing it and the server's whole handling of it.
    void Receive(Message message)
    {
        Prepare(message);
        ReceivePrepared();
    }
    // The same in two steps: what the library does before the message goes
    // out (for a shared message, writing its rows into the memory), then the
    // message written to the socket and the server's handling of it.
    void Prepare(Message message);
    void ReceivePrepared();
    std::uint64_t Frames() { return server->device(lcd_protocol::Device::Color).frames(); }

private:
    void Connect();
    // The open of the colour device, with its frame memory.
    void Open();
    // A shared message: the rows written into a slot, then the message.
    const lcd_protocol::Bytes& Shared(Message message);
    void WriteAll(const lcd_protocol::Bytes& bytes);
    // Runs the server's events until `frames` frames have been counted.
    void ServeUntil(std::uint64_t frames);

    int argc = 1;
    char name[20] = "emulator_receiver";
    char* argv[1] = {name};
    QCoreApplication app{argc, argv};
    std::string directory;
    std::unique_ptr<EmulatorServer> server;
    lcd_protocol::UniqueFd socket;
    std::unique_ptr<lcd_protocol::FrameMemory> memory;
    // Two pages that differ in every byte, and per inline kind their
    // messages, encoded beforehand; Receive alternates them.
    lcd_protocol::Bytes pages[2];
    lcd_protocol::Bytes messages[2][2];
    lcd_protocol::Bytes shared;
    const lcd_protocol::Bytes* prepared = nullptr;
    int turn = 0;
    std::string error;
};
