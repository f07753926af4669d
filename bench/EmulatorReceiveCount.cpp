// emulator_receive_count band|page|shared-band|shared-page [MESSAGES]: has
// the emulator's server in this process receive MESSAGES messages (default
// 300) of a scrolling band or of whole pages, inline or through shared frame
// memory, for callgrind: emulator_receive_callgrind.sh counts only the
// instructions inside MeasuredReceive and divides them by the messages. The
// rows a shared message names are written into the memory outside it: that
// copy is the library's, as the kernel's copies of an inline message are
// (which callgrind does not see at all).

#include "bench/EmulatorReceiver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>

namespace {

// Kept out of line under its own name: callgrind collects inside it only.
[[gnu::noinline]] void MeasuredReceive(EmulatorReceiver& receiver)
{
    receiver.ReceivePrepared();
}

}  // namespace

int main(int argc, char** argv)
{
    using Message = EmulatorReceiver::Message;
    const std::pair<const char*, Message> kinds[] = {{"band", Message::ScrollingBand},
                                                     {"page", Message::WholePage},
                                                     {"shared-band", Message::SharedBand},
                                                     {"shared-page", Message::SharedPage}};
    const auto* kind = argc > 1 ? std::find_if(std::begin(kinds), std::end(kinds),
                                               [&](const auto& k) { return std::strcmp(argv[1], k.first) == 0; })
                                : std::end(kinds);
    if (kind == std::end(kinds)) {
        std::fprintf(stderr, "usage: emulator_receive_count band|page|shared-band|shared-page [MESSAGES]\n");
        return 2;
    }
    const int count = argc > 2 ? std::atoi(argv[2]) : 300;
    EmulatorReceiver receiver;
    if (!receiver.Ready()) {
        std::fprintf(stderr, "emulator_receive_count: %s\n", receiver.Error().c_str());
        return 1;
    }
    const Message message = kind->second;
    // The first messages grow what they need once.
    for (int i = 0; i < 10; ++i)
        receiver.Receive(message);
    for (int i = 0; i < count; ++i) {
        receiver.Prepare(message);
        MeasuredReceive(receiver);
    }
    std::printf("%s: %d messages\n", argv[1], count);
    return 0;
}
