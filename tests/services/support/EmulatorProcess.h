#pragma once
// A headless (or windowed) lcd-emulator started by a test on a socket of its
// own, and `lcd-emulator ctl` against it. Cross-process tests wait for
// conditions with generous deadlines and never assert on time.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace emulator_test {

inline constexpr std::chrono::seconds kDeadline{20};

// Polls `condition` until it holds or the deadline passes; returns the last
// answer.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline = kDeadline);

struct CommandResult {
  int exitStatus = -1;
  std::string out;
  std::string err;
};

struct User {
  uid_t uid;
  gid_t gid;
};

// Runs a program with arguments and extra environment, and collects its
// output; as another user when `as` is given (root only).
CommandResult runProgram(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env = {},
                         std::optional<User> as = std::nullopt);

// A private directory for one test's socket and files, removed afterwards.
class TempDir {
public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }

private:
  std::string path_;
};

std::string emulatorBinary();

class EmulatorProcess {
public:
  // The emulator's socket lives in `dir`; LCD_EMULATOR_SOCKET is set for
  // this process too, so that the library under test finds it.
  explicit EmulatorProcess(std::string socketPath);
  ~EmulatorProcess();

  // Starts the emulator and waits until it answers `ctl status`.
  void start(std::vector<std::string> args = {"--headless"}, std::map<std::string, std::string> env = {});
  // Starts the emulator and returns at once.
  void launch(std::vector<std::string> args = {"--headless"}, std::map<std::string, std::string> env = {});
  // The emulator's standard error goes to this file from the next start on.
  void setErrorLog(std::string path) { errorLog_ = std::move(path); }
  // Starts the emulator as another user (root only).
  void startAs(uid_t uid, gid_t gid, std::vector<std::string> args = {"--headless"});
  // Runs another copy of the emulator binary from now on.
  void setBinary(std::string path) { binary_ = std::move(path); }
  void kill(int signal);
  // Waits for the process to end; returns its exit status, or -1.
  int wait();
  // Whether the process has ended (then reaped, its status kept).
  bool exited();
  int exitStatus() const { return exitStatus_; }
  pid_t pid() const { return pid_; }
  bool running() const { return pid_ > 0; }
  const std::string& socketPath() const { return socketPath_; }

  CommandResult ctl(const std::vector<std::string>& args) const;
  nlohmann::json status() const;

private:
  pid_t spawn(std::vector<std::string> args, std::map<std::string, std::string> env, std::optional<uid_t> uid,
              gid_t gid);

  std::string socketPath_;
  std::string binary_ = emulatorBinary();
  std::string errorLog_;
  pid_t pid_ = -1;
  int exitStatus_ = -1;
};

// Whether a process of that user could run this binary (the build tree may
// sit in a directory closed to other users).
bool canRunAs(uid_t uid, gid_t gid, const std::string& binary);
std::string serviceLibrary();

}  // namespace emulator_test
