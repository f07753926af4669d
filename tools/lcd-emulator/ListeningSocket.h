#pragma once
// The emulator's listening socket. Opening it enforces the single-emulator
// rule: a socket on which another emulator answers refuses the start; a socket
// left behind by an emulator that died (nobody answers) is replaced. The
// directory must be private to this user and the socket is created 0600.
// The socket file is removed again when the object goes, if it is still ours.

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
  ListeningSocket(lcd_protocol::UniqueFd fd, std::string path, ino_t inode);

  lcd_protocol::UniqueFd fd_;
  std::string path_;
  ino_t inode_;
};
