#pragma once
// Descriptors sent beside the bytes of a Unix stream socket (SCM_RIGHTS).
// The kernel delivers a descriptor with the first bytes of the send that
// carried it, and a receive that takes one stops after those bytes.

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <vector>

#include "services/protocol/UniqueFd.h"

namespace lcd_protocol {

// Sends what the socket takes of `bytes` without waiting, with `descriptor`
// beside them; like send(), the count sent or -1 with errno. The descriptor
// has gone once any byte has.
ssize_t sendWithDescriptor(int socket, std::span<const std::uint8_t> bytes, int descriptor);

// Receives into `room` without waiting, like recv(), and appends the
// descriptors that came with the bytes to `received` (close-on-exec).
// `lost` is set when the kernel dropped some (the receiver has no room for
// them).
ssize_t receiveWithDescriptors(int socket, std::span<std::uint8_t> room, std::vector<UniqueFd>& received, bool& lost);

}  // namespace lcd_protocol
