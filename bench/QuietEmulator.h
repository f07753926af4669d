#pragma once
// A peer for liblcd-virtual.so that does what the emulator must and nothing
// more: it welcomes the library, grants every open and reads every frame
// without looking at its pixels. The benchmarks of the applet's tick run the
// real service library against it, so that a tick's figure includes the
// service's work and leaves out the emulator's. It listens on a socket of its
// own (LCD_EMULATOR_SOCKET is set to it) and serves on a thread of its own.

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "services/protocol/UniqueFd.h"

class QuietEmulator {
public:
    QuietEmulator();
    ~QuietEmulator();
    QuietEmulator(const QuietEmulator&) = delete;
    QuietEmulator& operator=(const QuietEmulator&) = delete;

    // False when the socket could not be made.
    bool Listening() const { return static_cast<bool>(listener); }
    // Frame messages read so far, whole or rows.
    std::uint64_t Frames() const { return frames; }
    // Bytes of frame messages read so far.
    std::uint64_t FrameBytes() const { return frameBytes; }

private:
    void Run();
    void Serve(int socket);

    std::string directory;
    lcd_protocol::UniqueFd listener;
    lcd_protocol::UniqueFd stop;
    std::atomic<std::uint64_t> frames{0};
    std::atomic<std::uint64_t> frameBytes{0};
    std::thread thread;
};
