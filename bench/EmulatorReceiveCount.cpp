// emulator_receive_count band|page [MESSAGES]: has the emulator's server in
// this process receive MESSAGES messages (default 300) of a scrolling band or
// of whole pages, for callgrind: emulator_receive_callgrind.sh counts only the
// instructions inside MeasuredReceives and divides them by the messages.

#include "bench/EmulatorReceiver.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Kept out of line under its own name: callgrind collects inside it only.
[[gnu::noinline]] void MeasuredReceives(EmulatorReceiver& receiver, EmulatorReceiver::Message message, int count)
{
    for (int i = 0; i < count; ++i)
        receiver.Receive(message);
}

}  // namespace

int main(int argc, char** argv)
{
    const bool band = argc > 1 && std::strcmp(argv[1], "band") == 0;
    if (argc < 2 || (!band && std::strcmp(argv[1], "page") != 0)) {
        std::fprintf(stderr, "usage: emulator_receive_count band|page [MESSAGES]\n");
        return 2;
    }
    const int count = argc > 2 ? std::atoi(argv[2]) : 300;
    EmulatorReceiver receiver;
    if (!receiver.Ready()) {
        std::fprintf(stderr, "emulator_receive_count: %s\n", receiver.Error().c_str());
        return 1;
    }
    const auto message = band ? EmulatorReceiver::Message::ScrollingBand : EmulatorReceiver::Message::WholePage;
    // The first messages grow what they need once.
    for (int i = 0; i < 10; ++i)
        receiver.Receive(message);
    MeasuredReceives(receiver, message, count);
    std::printf("%s: %d messages\n", argv[1], count);
    return 0;
}
