#include "EmulatorProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace emulator_test {

std::string emulatorBinary() { return LCD_EMULATOR_BINARY; }
std::string serviceLibrary() { return LCD_VIRTUAL_LIBRARY; }

bool canRunAs(uid_t uid, gid_t gid, const std::string& binary) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const bool ok =
        ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0 && ::access(binary.c_str(), X_OK) == 0;
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The condition is checked before the clock, so it runs at least once, and one that comes true
// during the last sleep still counts. A slow condition can overrun the deadline, as it is not
// interrupted.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

namespace {

// The result points into the strings themselves, so they must stay alive and unchanged until
// execve. The closing null ends the array, as execve requires.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Both pipes are polled together. Reading one to its end first could hang: a child that fills the
// other pipe blocks in its write and never closes the first.
void readBoth(int outFd, int errFd, CommandResult& r) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  int open = 2;
  char buffer[4096];
  while (open > 0 && ::poll(fds, 2, -1) > 0) {
    for (int i = 0; i < 2; ++i) {
      // A pipe closed with nothing left in it may report POLLHUP alone; the read then returns 0,
      // which marks the end.
      if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) {
        // poll skips negative descriptors, so the finished pipe no longer wakes the loop.
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? r.out : r.err).append(buffer, static_cast<std::size_t>(n));
      }
    }
  }
}

// The environment of a child, built before fork: after fork in a process with
// threads only async-signal-safe calls are allowed until exec.
std::vector<std::string> environmentWith(const std::map<std::string, std::string>& extra) {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    // An inherited entry is dropped when `extra` has the same name, so no name appears twice: with
    // A in `extra`, "A=1" is cut to "A" and left out, and the new value is added below.
    if (!extra.count(entry.substr(0, entry.find('=')))) out.push_back(entry);
  }
  for (const auto& [k, v] : extra) out.push_back(k + "=" + v);
  return out;
}

bool acceptsConnections(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The path must leave room for its terminating null, which the copy below includes.
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return connected;
}

}  // namespace

CommandResult runProgram(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                         std::optional<User> as) {
  int out[2], err[2];
  // The pipe ends close on exec, but the copies that dup2 makes on 1 and 2 do not, so the program
  // keeps just its standard streams.
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  std::vector<std::string> args = argv;
  std::vector<std::string> environment = environmentWith(env);
  auto p = pointers(args);
  auto e = pointers(environment);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    // Exit status 126 means that the user could not be switched, 127 that execve failed, as it
    // returns only then.
    if (as && (::setgroups(0, nullptr) != 0 || ::setgid(as->gid) != 0 || ::setuid(as->uid) != 0)) ::_exit(126);
    ::execve(p[0], p.data(), e.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  CommandResult r;
  // The parent's write ends must be closed by now, or the pipes would never reach their end and
  // this would not return. Waiting comes after reading, since a child blocked on a full pipe
  // cannot exit.
  readBoth(out[0], err[0], r);
  ::close(out[0]);
  ::close(err[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  r.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TempDir::TempDir() {
  char pattern[] = "/tmp/lcd-emulator-test-XXXXXX";
  if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp");
  path_ = pattern;
}

TempDir::~TempDir() { std::filesystem::remove_all(path_); }

EmulatorProcess::EmulatorProcess(std::string socketPath) : socketPath_(std::move(socketPath)) {
  ::setenv("LCD_EMULATOR_SOCKET", socketPath_.c_str(), 1);
}

EmulatorProcess::~EmulatorProcess() {
  if (running()) {
    kill(SIGCONT);
    kill(SIGKILL);
    wait();
  }
}

// Returns right after the fork, so a failure in the child shows only in its exit status: 125 for
// the log file, 126 for the user switch, 127 for execve. The socket path is set last and wins over
// one in `env`. Without a uid the gid is ignored.
pid_t EmulatorProcess::spawn(std::vector<std::string> args, std::map<std::string, std::string> env,
                             std::optional<uid_t> uid, gid_t gid) {
  args.insert(args.begin(), binary_);
  env["LCD_EMULATOR_SOCKET"] = socketPath_;
  // Under ThreadSanitizer the emulator's Qt threads need the Qt-only
  // suppressions; the test process itself runs without them.
  const char* tsan = std::getenv("TSAN_OPTIONS");
  env["TSAN_OPTIONS"] = std::string(tsan ? tsan : "") + ":suppressions=" + LCD_EMULATOR_TSAN_SUPPRESSIONS;
  std::vector<std::string> environment = environmentWith(env);
  auto p = pointers(args);
  auto e = pointers(environment);
  const std::string log = errorLog_;
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (!log.empty()) {
      // Opened before the user switch, so the file needs to be writable for the test's user and
      // not for the emulator's. Appending keeps the output of earlier starts.
      const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
      if (fd < 0 || ::dup2(fd, 2) < 0) ::_exit(125);
    }
    if (uid && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(*uid) != 0)) ::_exit(126);
    ::execve(p[0], p.data(), e.data());
    ::_exit(127);
  }
  return pid;
}

void EmulatorProcess::launch(std::vector<std::string> args, std::map<std::string, std::string> env) {
  pid_ = spawn(std::move(args), std::move(env), std::nullopt, 0);
}

void EmulatorProcess::start(std::vector<std::string> args, std::map<std::string, std::string> env) {
  launch(std::move(args), std::move(env));
  // Each try runs a whole `ctl` process. On a timeout the pid is kept, so the destructor still
  // ends the child.
  if (!waitUntil([this] { return ctl({"status"}).exitStatus == 0; }))
    throw std::runtime_error("the emulator did not start");
}

void EmulatorProcess::startAs(uid_t uid, gid_t gid, std::vector<std::string> args) {
  pid_ = spawn(std::move(args), {}, uid, gid);
  // Root cannot ask it with ctl (the credential check refuses root): wait
  // until a connection gets through instead, which the emulator then closes.
  // The socket file alone is not enough: it exists from the bind on, and
  // refuses connections until the emulator listens.
  if (!waitUntil([this] { return acceptsConnections(socketPath_); }))
    throw std::runtime_error("the emulator did not start");
}

void EmulatorProcess::kill(int signal) {
  // The guard matters: with the pid at -1, ::kill would signal every process this user may signal.
  if (running()) ::kill(pid_, signal);
}

// Hands the status to the caller without storing it; exitStatus() is filled by exited().
int EmulatorProcess::wait() {
  if (!running()) return -1;
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool EmulatorProcess::exited() {
  if (!running()) return true;
  int status = 0;
  // WNOHANG makes waitpid return 0 while the child still runs. A child can be reaped once, so the
  // pid is cleared and later calls return true at the top.
  if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
  pid_ = -1;
  exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return true;
}

CommandResult EmulatorProcess::ctl(const std::vector<std::string>& args) const {
  std::vector<std::string> argv{emulatorBinary(), "ctl"};
  argv.insert(argv.end(), args.begin(), args.end());
  return runProgram(argv, {{"LCD_EMULATOR_SOCKET", socketPath_}});
}

nlohmann::json EmulatorProcess::status() const {
  auto r = ctl({"status"});
  if (r.exitStatus != 0) return {};
  // With exceptions off, malformed output gives a discarded value instead of a throw; a failed
  // `ctl` gives null above.
  return nlohmann::json::parse(r.out, nullptr, false);
}

}  // namespace emulator_test
