/*
 * Carries file descriptors as control data beside ordinary stream bytes, through sendmsg and
 * recvmsg. Neither direction waits, and both return the system call's own result, so a caller
 * deals with short counts and EAGAIN as it would with send and recv.
 */
#include "services/protocol/DescriptorPassing.h"

#include <sys/socket.h>

#include <cstring>

namespace lcd_protocol {
namespace {

// Room for more descriptors than a well-behaved peer sends at once (one per
// send), so that a receive can count the extra ones a hostile peer sends.
constexpr std::size_t kMaxDescriptorsPerReceive = 4;

}  // namespace

ssize_t sendWithDescriptor(int socket, std::span<const std::uint8_t> bytes, int descriptor) {
  // iovec has only a non-const pointer, but sendmsg does not write through it.
  iovec piece{const_cast<std::uint8_t*>(bytes.data()), bytes.size()};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  msghdr message{};
  message.msg_iov = &piece;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  cmsghdr* c = CMSG_FIRSTHDR(&message);
  c->cmsg_level = SOL_SOCKET;
  c->cmsg_type = SCM_RIGHTS;
  c->cmsg_len = CMSG_LEN(sizeof(int));
  std::memcpy(CMSG_DATA(c), &descriptor, sizeof descriptor);
  return ::sendmsg(socket, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
}

ssize_t receiveWithDescriptors(int socket, std::span<std::uint8_t> room, std::vector<UniqueFd>& received, bool& lost) {
  iovec piece{room.data(), room.size()};
  alignas(cmsghdr) char control[CMSG_SPACE(kMaxDescriptorsPerReceive * sizeof(int))];
  msghdr message{};
  message.msg_iov = &piece;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  const ssize_t n = ::recvmsg(socket, &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
  // After an error `received` and `lost` keep their earlier values, so `lost` tells about this
  // call only when the result is not negative.
  if (n < 0) return n;
  lost = (message.msg_flags & MSG_CTRUNC) != 0;
  for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
    if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
    // cmsg_len includes the header; without it the payload remains, so 8 bytes of 4-byte ints give
    // a count of 2.
    const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (std::size_t i = 0; i < count; ++i) {
      int fd;
      // Copied bytewise because CMSG_DATA need not be aligned for an int.
      std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
      received.emplace_back(fd);
    }
  }
  return n;
}

}  // namespace lcd_protocol
