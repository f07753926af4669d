// Feeds arbitrary bytes to the library's side of the protocol, as a hostile
// emulator would send them. The first bytes say which role listens, whether
// it offered shared frames (and then awaits shared opens), and how many opens
// of each device and commands are awaited; a reply beyond those, of the other
// kind, or a welcome that takes what was not offered must never come through.

#include <cstddef>
#include <cstdint>
#include <span>

#include "services/protocol/ClientInbound.h"

namespace proto = lcd_protocol;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const auto role = (data[0] & 1) ? proto::Role::Control : proto::Role::Applet;
    const bool shared = (data[0] & 2) != 0;
    unsigned opens[2] = {static_cast<unsigned>(data[1] & 3), static_cast<unsigned>((data[1] >> 2) & 3)};
    unsigned commands = (data[1] >> 4) & 3;
    proto::ClientInbound inbound(role, shared ? proto::kOfferSharedFrames : 0);
    for (int d = 0; d < 2; ++d)
        for (unsigned i = 0; i < opens[d]; ++i)
            inbound.expectOpenReply(static_cast<proto::Device>(d + 1), shared);
    for (unsigned i = 0; i < commands; ++i)
        inbound.expectCommandReply();

    inbound.reader().feed(std::span(data + 2, size - 2));
    while (auto m = inbound.next()) {
        if (auto* welcome = std::get_if<proto::Welcome>(&*m)) {
            if (welcome->features != 0 && (!shared || welcome->features != proto::kFeatureSharedFrames))
                __builtin_trap();
        } else if (auto* reply = std::get_if<proto::OpenReply>(&*m)) {
            unsigned& left = opens[proto::deviceIndex(reply->device)];
            if (left == 0 || shared)
                __builtin_trap();
            --left;
        } else if (auto* sharedReply = std::get_if<proto::OpenSharedReply>(&*m)) {
            unsigned& left = opens[proto::deviceIndex(sharedReply->device)];
            if (left == 0 || !shared)
                __builtin_trap();
            --left;
        } else if (std::holds_alternative<proto::CommandReply>(*m)) {
            if (commands == 0)
                __builtin_trap();
            --commands;
        }
    }
    return 0;
}
