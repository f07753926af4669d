#pragma once
// The emulator's listening socket. Opening it enforces the single-emulator
// rule: each emulator holds a lock on PATH.lock for as long as it listens, so
// an emulator that finds the lock taken refuses the start, and one that holds
// it knows that a socket file left at PATH is stale (its emulator died) and
// replaces it. Without that lock two emulators starting at once could each
// take the other's fresh, not yet listening socket for stale and remove it.
// A socket on which someone answers is never replaced. The directory must be
// private to this user and the socket is created 0600. The socket file is
// removed again when the object goes, if it is still ours; the lock file stays.

#include <sys/types.h>

#include <memory>
#include <string>

#include "services/protocol/UniqueFd.h"

class ListeningSocket {
public:
  // Null with `error` set when the socket cannot be had.
  static std::unique_ptr<ListeningSocket> open(const std::string& path, std::string& error);
  ~ListeningSocket();

  int fd() const { return fd_.get(); }
  const std::string& path() const { return path_; }

private:
  ListeningSocket(lcd_protocol::UniqueFd lock, lcd_protocol::UniqueFd fd, std::string path, ino_t inode);

  lcd_protocol::UniqueFd lock_;
  lcd_protocol::UniqueFd fd_;
  std::string path_;
  ino_t inode_;
};
