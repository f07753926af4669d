#pragma once
// The credential check that both halves make on every connection: the process
// at the other end of a Unix socket must run as this user. File permissions
// alone do not suffice: they let root through.

#include <sys/types.h>

#include <optional>

namespace lcd_protocol {

struct Peer {
  pid_t pid = 0;
  uid_t uid = 0;
};

std::optional<Peer> peerOf(int socketFd);

// True when the peer runs as the same user as this process.
bool peerIsSameUser(int socketFd);

}  // namespace lcd_protocol
