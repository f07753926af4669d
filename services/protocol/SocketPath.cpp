/*
 * Picks the socket's path from the environment, with a per-user fallback, and creates or checks
 * the directory that holds it.
 */
#include "services/protocol/SocketPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace lcd_protocol {

std::string socketPath() {
  // A variable that is set but empty counts as unset.
  if (const char* path = std::getenv("LCD_EMULATOR_SOCKET"); path && *path) return path;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
    return std::string(runtime) + "/lcd-emulator/socket";
  return "/tmp/lcd-emulator-" + std::to_string(::getuid()) + "/socket";
}

bool preparePrivateDirectory(const std::string& socketPath, std::string& error) {
  const auto slash = socketPath.rfind('/');
  // "/a/b/socket" gives "/a/b", "/socket" gives "/" and "socket" gives ".".
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : socketPath.substr(0, slash);
  // Only the last component is created; EEXIST falls through to the checks below.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    error = "cannot create " + dir + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  // lstat does not follow a symbolic link, so a link to a directory fails the S_ISDIR test.
  if (::lstat(dir.c_str(), &st) != 0) {
    error = "cannot inspect " + dir + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    error = dir + " is not a directory";
    return false;
  }
  if (st.st_uid != ::getuid()) {
    error = dir + " belongs to another user (uid " + std::to_string(st.st_uid) + ")";
    return false;
  }
  return true;
}

}  // namespace lcd_protocol
