// The peer check where file permissions cannot do the job: an emulator run
// by an unprivileged user, and root connecting to it. Root passes the
// socket's 0600 mode; both halves' credential checks must still refuse.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "EmulatorProcess.h"
#include "ServiceUnderTest.h"
#include "services/protocol/MessageCodec.h"
#include "services/protocol/UniqueFd.h"

using namespace emulator_test;

namespace {

constexpr uid_t kNobody = 65534;
constexpr uint32_t kAccessDenied = 5;

}  // namespace

TEST(Credentials, EmulatorOfAnotherUserAndRootRefuseEachOther) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to run the emulator as another user";
  TempDir dir;
  ASSERT_EQ(::chown(dir.path().c_str(), kNobody, kNobody), 0);
  EmulatorProcess emulator(dir.path() + "/socket");
  // A build tree closed to other users: nobody runs a copy from its own
  // directory instead.
  if (!canRunAs(kNobody, kNobody, emulatorBinary())) {
    const std::string copy = dir.path() + "/lcd-emulator";
    std::filesystem::copy_file(emulatorBinary(), copy);
    emulator.setBinary(copy);
    if (!canRunAs(kNobody, kNobody, copy)) GTEST_SKIP() << "user nobody cannot run " << copy;
  }
  emulator.startAs(kNobody, kNobody);

  struct stat st {};
  ASSERT_EQ(::stat(emulator.socketPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_uid, kNobody);

  // The library refuses an emulator of another user.
  ServiceUnderTest service;
  int32_t connection;
  EXPECT_EQ(service.connect(connection), kAccessDenied);

  // The emulator refuses root: a hello gets no welcome, only the close.
  lcd_protocol::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM, 0));
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, emulator.socketPath().c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0)
      << "root gets past the permissions";
  lcd_protocol::Bytes hello;
  lcd_protocol::encode(hello, lcd_protocol::Hello{lcd_protocol::kVersion, lcd_protocol::Role::Control, 0, "x"});
  ::send(fd.get(), hello.data(), hello.size(), MSG_NOSIGNAL);
  pollfd p{fd.get(), POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 20000), 1);
  char byte;
  // The end of the stream, or a reset because the hello went unread.
  EXPECT_LE(::recv(fd.get(), &byte, 1, 0), 0) << "the emulator closes without answering";
}
