// The socket path rule, the private directory and the peer check.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "services/protocol/PeerCredentials.h"
#include "services/protocol/SocketPath.h"

using namespace lcd_protocol;
namespace fs = std::filesystem;

namespace {

// Sets a variable, or unsets it when `value` is null, and puts the earlier state back at the end
// of the scope. The optional keeps "was unset" apart from "was empty". The name is held as a
// pointer, so it must outlive the object, as a literal does.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied before the change, because setenv may invalidate the pointer that getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
  const char* name_;
  std::optional<std::string> old_;
};

class TempDir {
public:
  TempDir() {
    // mkdtemp writes the final name over the X's, so the pattern has to be a writable array.
    char pattern[] = "/tmp/socketpath-XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

private:
  fs::path path_;
};

}  // namespace

TEST(SocketPath, FollowsOverrideThenRuntimeDirThenTmp) {
  struct Case {
    const char* socketOverride;
    const char* runtime;
    std::string expected;
  };
  const std::string uid = std::to_string(::getuid());
  for (const Case& c :
       {Case{"/x/y.sock", "/run/user/5", "/x/y.sock"}, Case{nullptr, "/run/user/5", "/run/user/5/lcd-emulator/socket"},
        Case{"", "/run/user/5", "/run/user/5/lcd-emulator/socket"},
        Case{nullptr, nullptr, "/tmp/lcd-emulator-" + uid + "/socket"},
        Case{nullptr, "", "/tmp/lcd-emulator-" + uid + "/socket"}}) {
    ScopedEnv a("LCD_EMULATOR_SOCKET", c.socketOverride);
    ScopedEnv b("XDG_RUNTIME_DIR", c.runtime);
    EXPECT_EQ(socketPath(), c.expected);
  }
}

TEST(SocketPath, CreatesTheDirectoryPrivate) {
  TempDir tmp;
  std::string error;
  ASSERT_TRUE(preparePrivateDirectory((tmp.path() / "d" / "socket").string(), error)) << error;
  struct stat st {};
  ASSERT_EQ(::stat((tmp.path() / "d").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A second call finds the directory already there and must accept it.
  EXPECT_TRUE(preparePrivateDirectory((tmp.path() / "d" / "socket").string(), error)) << error;
}

// The link points to a real directory and is still refused, so the check has to look at the link
// itself and not follow it.
TEST(SocketPath, RefusesAFileOrASymlinkInPlaceOfTheDirectory) {
  TempDir tmp;
  std::ofstream(tmp.path() / "file") << "x";
  fs::create_directory(tmp.path() / "real");
  fs::create_directory_symlink(tmp.path() / "real", tmp.path() / "link");
  for (const char* name : {"file", "link"}) {
    std::string error;
    EXPECT_FALSE(preparePrivateDirectory((tmp.path() / name / "socket").string(), error)) << name;
    EXPECT_NE(error.find("not a directory"), std::string::npos) << error;
  }
}

// Giving a directory away takes root, so the test is skipped for other users. The owner set here
// merely has to differ from the user running the test.
TEST(SocketPath, RefusesADirectoryOfAnotherUser) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to give a directory to another user";
  TempDir tmp;
  const fs::path dir = tmp.path() / "theirs";
  fs::create_directory(dir);
  ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
  std::string error;
  EXPECT_FALSE(preparePrivateDirectory((dir / "socket").string(), error));
  EXPECT_NE(error.find("another user"), std::string::npos) << error;
}

// This process made both ends of the pair, so the credentials seen at one end are its own pid and
// user.
TEST(PeerCredentials, SeesThisProcessAtTheOtherEnd) {
  int fds[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  auto peer = peerOf(fds[0]);
  ASSERT_TRUE(peer);
  EXPECT_EQ(peer->pid, ::getpid());
  EXPECT_TRUE(peerIsSameUser(fds[0]));
  ::close(fds[0]);
  ::close(fds[1]);
}
