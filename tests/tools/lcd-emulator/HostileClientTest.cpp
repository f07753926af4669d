// The emulator against clients and neighbours that do it harm: a flood of
// connections that uses up its descriptors, clients that never say hello,
// links planted where it writes pictures, another user knocking on every
// tick, a socket that refuses `ctl`, and two emulators starting at once.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "EmulatorProcess.h"
#include "PngReader.h"
#include "RawApplet.h"
#include "SessionLimits.h"
#include "services/protocol/UniqueFd.h"

using namespace emulator_test;
using lcd_protocol::Device;
using lcd_protocol::UniqueFd;
namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

// A connection that says nothing; invalid when the backlog is full.
UniqueFd silentConnection(const std::string& path) {
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return {};
  return fd;
}

// Whether the peer closed the connection within the deadline.
bool closedByEmulator(int fd) {
  return waitUntil([fd] {
    char byte;
    const ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN);
  });
}

std::size_t openDescriptors(pid_t pid) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) ++n;
  return n;
}

// User and system time of a process so far, in clock ticks.
long cpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  return {(std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()};
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class HostileClient : public testing::Test {
protected:
  TempDir dir;
  EmulatorProcess emulator{dir.path() + "/socket"};
};

}  // namespace

TEST_F(HostileClient, OutOfDescriptorsTheEmulatorWaitsQuietlyServesItsClientsAndAcceptsAgain) {
  emulator.start();
  RawApplet applet("kept", emulator.socketPath());
  ASSERT_TRUE(applet.connected());
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max = openDescriptors(emulator.pid()) + 6;
  ASSERT_EQ(::prlimit(emulator.pid(), RLIMIT_NOFILE, &limit, nullptr), 0);

  std::vector<UniqueFd> flood;
  for (int i = 0; i < 40; ++i)
    if (auto fd = silentConnection(emulator.socketPath())) flood.push_back(std::move(fd));
  ASSERT_TRUE(waitUntil([&] { return openDescriptors(emulator.pid()) >= limit.rlim_cur; }));

  // Out of descriptors with connections waiting: no busy loop...
  const long before = cpuTicks(emulator.pid());
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const long used = cpuTicks(emulator.pid()) - before;
  EXPECT_LT(used, ::sysconf(_SC_CLK_TCK)) << "CPU ticks in 2 s while out of descriptors";
  // ...and the sessions it has are still served.
  EXPECT_EQ(applet.open(Device::Mono), 0u);

  flood.clear();
  EXPECT_TRUE(waitUntil([&] { return emulator.ctl({"status"}).exitStatus == 0; }));
  EXPECT_EQ(emulator.status()["clients"].size(), 1u);
}

TEST_F(HostileClient, ClientWithoutAHelloIsDroppedAndOthersStay) {
  emulator.start();
  RawApplet applet("talks", emulator.socketPath());
  UniqueFd silent = silentConnection(emulator.socketPath());
  ASSERT_TRUE(silent);
  EXPECT_TRUE(closedByEmulator(silent.get()));
  EXPECT_EQ(applet.open(Device::Color), 0u);
  EXPECT_EQ(emulator.status()["clients"].size(), 1u);
}

TEST_F(HostileClient, AControlClientIdleForHalfAMinuteIsDroppedAndASilentAppletStays) {
  emulator.start();
  RawApplet applet("still page", emulator.socketPath());
  RawApplet idle("idle", emulator.socketPath(), lcd_protocol::Role::Control);
  ASSERT_TRUE(applet.connected());
  ASSERT_TRUE(idle.connected());
  EXPECT_TRUE(idle.closedByPeer(120000));
  EXPECT_EQ(applet.open(Device::Mono), 0u) << "an applet is never dropped for its silence";
  EXPECT_EQ(emulator.status()["clients"].size(), 1u);
}

TEST_F(HostileClient, PastTheBoundOfAKindNewcomersAreTurnedAwayAndTheOtherKindsStillGetIn) {
  const std::string log = dir.path() + "/stderr";
  emulator.setErrorLog(log);
  emulator.start();
  std::vector<std::unique_ptr<RawApplet>> applets;
  for (std::size_t i = 0; i < kMaxSessionsPerKind; ++i) {
    applets.push_back(std::make_unique<RawApplet>("applet " + std::to_string(i), emulator.socketPath()));
    ASSERT_TRUE(applets.back()->connected()) << i;
  }
  EXPECT_FALSE(RawApplet("one too many", emulator.socketPath()).connected());
  EXPECT_FALSE(RawApplet("and another", emulator.socketPath()).connected());
  // Control clients are another kind, and fill up on their own.
  auto status = emulator.ctl({"status"});
  ASSERT_EQ(status.exitStatus, 0) << status.err;
  std::vector<std::unique_ptr<RawApplet>> controls;
  for (std::size_t i = 0; i < kMaxSessionsPerKind; ++i) {
    controls.push_back(
        std::make_unique<RawApplet>("ctl " + std::to_string(i), emulator.socketPath(), lcd_protocol::Role::Control));
    ASSERT_TRUE(controls.back()->connected()) << i;
  }
  EXPECT_NE(emulator.ctl({"status"}).exitStatus, 0);
  EXPECT_EQ(applets.front()->open(Device::Color), 0u) << "the applets it has are still served";

  // A place set free is taken again.
  applets.pop_back();
  controls.pop_back();
  EXPECT_TRUE(waitUntil([&] { return RawApplet("newcomer", emulator.socketPath()).connected(); }));
  EXPECT_TRUE(waitUntil([&] { return emulator.ctl({"status"}).exitStatus == 0; }));

  // Connections that have not said their hello are a kind of their own.
  std::vector<UniqueFd> silent;
  for (std::size_t i = 0; i <= kMaxSessionsPerKind; ++i) silent.push_back(silentConnection(emulator.socketPath()));
  EXPECT_TRUE(waitUntil([&] { return readFile(log).find("connections wait for their hello") != std::string::npos; }));
  const std::string text = readFile(log);
  EXPECT_EQ(count(text, std::to_string(kMaxSessionsPerKind) + " applets are connected already"), 1u) << text;
  EXPECT_EQ(count(text, std::to_string(kMaxSessionsPerKind) + " control clients are connected already"), 1u) << text;
}

TEST_F(HostileClient, PicturesAreWrittenThroughFreshPrivateFilesNeverThroughPlantedLinks) {
  const std::string snaps = dir.path() + "/snaps";
  fs::create_directory(snaps);
  const std::string victim = dir.path() + "/victim";
  std::ofstream(victim) << "precious";
  emulator.setErrorLog(dir.path() + "/stderr");
  emulator.start({"--headless", "--snapshot-dir", snaps});
  // Links at the name the target is written through until now, and at the
  // target itself.
  for (const char* name : {"mono.png", "color.png"})
    fs::create_symlink(victim, snaps + "/" + name + ".tmp-" + std::to_string(emulator.pid()));
  fs::create_symlink(victim, snaps + "/mono.png");
  const std::string shot = dir.path() + "/shot.png";
  fs::create_symlink(victim, shot);

  RawApplet applet("a", emulator.socketPath());
  ASSERT_EQ(applet.open(Device::Mono), 0u);
  applet.frame(Device::Mono, 128, 0xFF);
  ASSERT_TRUE(waitUntil([&] { return !fs::is_symlink(snaps + "/mono.png"); })) << readFile(dir.path() + "/stderr");
  ASSERT_EQ(emulator.ctl({"snapshot", "mono", shot}).exitStatus, 0);

  EXPECT_EQ(readFile(victim), "precious");
  for (const std::string& file : {snaps + "/mono.png", shot}) {
    struct stat st {};
    ASSERT_EQ(::lstat(file.c_str(), &st), 0) << file;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << file;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << file;
    EXPECT_EQ(readPng(file).width, 160) << file;
  }
  for (const auto& entry : fs::directory_iterator(snaps)) {
    const std::string name = entry.path().filename();
    EXPECT_TRUE(name == "mono.png" || name.find(".tmp-") != std::string::npos) << name << " left behind";
  }
}

TEST_F(HostileClient, ControlThatTheSocketRefusesSaysSo) {
  emulator.start();
  CommandResult r;
  if (::getuid() == 0) {
    // Root passes any mode: ask as nobody, whom the private directory keeps out.
    if (!canRunAs(kNobody, kNobody, emulatorBinary())) GTEST_SKIP() << "user nobody cannot run the emulator";
    r = runProgram({emulatorBinary(), "ctl", "status"}, {{"LCD_EMULATOR_SOCKET", emulator.socketPath()}},
                   User{kNobody, kNobody});
  } else {
    ASSERT_EQ(::chmod(emulator.socketPath().c_str(), 0), 0);
    r = emulator.ctl({"status"});
  }
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.err.find("no emulator is running"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(std::strerror(EACCES)), std::string::npos) << r.err;
}

TEST_F(HostileClient, AnotherUserKnockingOnEveryTickIsLoggedOnce) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to run the emulator as another user";
  ASSERT_EQ(::chown(dir.path().c_str(), kNobody, kNobody), 0);
  if (!canRunAs(kNobody, kNobody, emulatorBinary())) GTEST_SKIP() << "user nobody cannot run the emulator";
  const std::string log = dir.path() + "/stderr";
  emulator.setErrorLog(log);
  emulator.startAs(kNobody, kNobody);
  for (int i = 0; i < 20; ++i) {
    UniqueFd fd = silentConnection(emulator.socketPath());
    ASSERT_TRUE(fd) << "root gets past the permissions";
    // Once it is closed, the emulator has dealt with it.
    ASSERT_TRUE(closedByEmulator(fd.get()));
  }
  const std::string text = readFile(log);
  EXPECT_EQ(count(text, "refused a connection from uid 0 (pid " + std::to_string(::getpid()) + ")"), 1u) << text;
}

// An emulator caught between binding its socket and listening on it: the
// socket refuses connections like one left by a dead emulator. One starting
// just then must leave it alone.
TEST_F(HostileClient, SocketOfAnEmulatorStillStartingIsNotTakenForStale) {
  const std::string path = emulator.socketPath();
  UniqueFd starting(::socket(AF_UNIX, SOCK_STREAM, 0));
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(::bind(starting.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  UniqueFd lock(::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  ASSERT_EQ(::flock(lock.get(), LOCK_EX | LOCK_NB), 0);
  struct stat before {};
  ASSERT_EQ(::lstat(path.c_str(), &before), 0);

  emulator.setErrorLog(dir.path() + "/stderr");
  emulator.launch();
  ASSERT_TRUE(waitUntil([&] { return emulator.exited(); })) << "it started all the same";
  EXPECT_EQ(emulator.exitStatus(), 1);
  EXPECT_NE(readFile(dir.path() + "/stderr").find("already running"), std::string::npos);
  struct stat after {};
  ASSERT_EQ(::lstat(path.c_str(), &after), 0) << "the starting emulator's socket was removed";
  EXPECT_EQ(after.st_ino, before.st_ino);
}

// Each round starts two emulators at the same moment, with a socket left
// behind by a dead one: exactly one must run, reachable, and the other end.
TEST_F(HostileClient, TwoEmulatorsStartingAtOnceLeaveOneThatAnswers) {
  for (int round = 0; round < 10; ++round) {
    {
      UniqueFd stale(::socket(AF_UNIX, SOCK_STREAM, 0));
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      std::strncpy(addr.sun_path, emulator.socketPath().c_str(), sizeof addr.sun_path - 1);
      ASSERT_EQ(::bind(stale.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    }
    EmulatorProcess a(emulator.socketPath()), b(emulator.socketPath());
    a.launch();
    b.launch();
    ASSERT_TRUE(waitUntil([&] { return a.exited() || b.exited(); })) << "round " << round << ": both run";
    EmulatorProcess& loser = a.running() ? b : a;
    EmulatorProcess& winner = a.running() ? a : b;
    EXPECT_EQ(loser.exitStatus(), 1) << "round " << round;
    EXPECT_TRUE(waitUntil([&] { return winner.ctl({"status"}).exitStatus == 0; })) << "round " << round;
    winner.kill(SIGTERM);
    EXPECT_EQ(winner.wait(), 0);
    EXPECT_FALSE(fs::exists(emulator.socketPath())) << "round " << round;
  }
}
