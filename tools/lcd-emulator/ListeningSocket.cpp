#include "ListeningSocket.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "services/protocol/SocketPath.h"

namespace {

bool fillAddress(const std::string& path, sockaddr_un& addr) {
  addr = {};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// The lock that makes one emulator per socket; invalid, with `error` set,
// when another emulator holds it or it cannot be had.
lcd_protocol::UniqueFd takeLock(const std::string& path, std::string& error) {
  const std::string lockPath = path + ".lock";
  lcd_protocol::UniqueFd lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!lock) {
    error = "cannot open " + lockPath + ": " + std::strerror(errno);
    return {};
  }
  if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
    error = errno == EWOULDBLOCK ? "another emulator is already running on " + path
                                 : "cannot lock " + lockPath + ": " + std::strerror(errno);
    return {};
  }
  return lock;
}

// Removes a socket file that nobody listens on any more; refuses when an
// emulator answers there or when the path holds something other than a socket.
bool clearStaleSocket(const std::string& path, const sockaddr_un& addr, std::string& error) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return true;
  if (!S_ISSOCK(st.st_mode)) {
    error = path + " exists and is not a socket";
    return false;
  }
  // Non-blocking, so that a full backlog answers EAGAIN instead of a wait.
  lcd_protocol::UniqueFd probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (::connect(probe.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 || errno == EAGAIN) {
    error = "another emulator is already running on " + path;
    return false;
  }
  if (errno != ECONNREFUSED) {
    error = "cannot check " + path + ": " + std::strerror(errno);
    return false;
  }
  ::unlink(path.c_str());
  return true;
}

}  // namespace

std::unique_ptr<ListeningSocket> ListeningSocket::open(const std::string& path, std::string& error) {
  sockaddr_un addr;
  if (!fillAddress(path, addr)) {
    error = "socket path too long: " + path;
    return nullptr;
  }
  if (!lcd_protocol::preparePrivateDirectory(path, error)) return nullptr;
  lcd_protocol::UniqueFd lock = takeLock(path, error);
  if (!lock || !clearStaleSocket(path, addr, error)) return nullptr;

  lcd_protocol::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  // The umask makes the socket 0600 from the moment it exists.
  const mode_t old = ::umask(0177);
  const int bound = ::bind(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  const int bindErrno = errno;
  ::umask(old);
  if (bound != 0) {
    error = bindErrno == EADDRINUSE ? "another emulator is already running on " + path
                                    : "cannot bind " + path + ": " + std::strerror(bindErrno);
    return nullptr;
  }
  struct stat st {};
  ::lstat(path.c_str(), &st);
  if (::listen(fd.get(), 16) != 0) {
    error = "cannot listen on " + path + ": " + std::strerror(errno);
    ::unlink(path.c_str());
    return nullptr;
  }
  return std::unique_ptr<ListeningSocket>(new ListeningSocket(std::move(lock), std::move(fd), path, st.st_ino));
}

ListeningSocket::ListeningSocket(lcd_protocol::UniqueFd lock, lcd_protocol::UniqueFd fd, std::string path, ino_t inode)
    : lock_(std::move(lock)), fd_(std::move(fd)), path_(std::move(path)), inode_(inode) {}

ListeningSocket::~ListeningSocket() {
  // The socket is removed while the lock is still held (members go after
  // this body), so a successor never finds ours. Someone may still have put
  // another socket there by hand; leave that one.
  struct stat st {};
  if (::lstat(path_.c_str(), &st) == 0 && st.st_ino == inode_) ::unlink(path_.c_str());
}
