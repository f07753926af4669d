/*
 * Asks the kernel, through SO_PEERCRED, who holds the other end of a socket; a failed query counts
 * as not being the same user.
 */
#include "services/protocol/PeerCredentials.h"

#include <sys/socket.h>
#include <unistd.h>

namespace lcd_protocol {

std::optional<Peer> peerOf(int socketFd) {
  struct ucred cred {};
  socklen_t length = sizeof cred;
  if (::getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || length != sizeof cred)
    return std::nullopt;
  return Peer{cred.pid, cred.uid};
}

bool peerIsSameUser(int socketFd) {
  auto peer = peerOf(socketFd);
  return peer && peer->uid == ::getuid();
}

}  // namespace lcd_protocol
