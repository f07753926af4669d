#include "CapturedStderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace emulator_test {

CapturedStderr::CapturedStderr() {
  std::fflush(stderr);
  char name[] = "/tmp/captured-stderr-XXXXXX";
  file_ = ::mkstemp(name);
  if (file_ < 0) throw std::runtime_error("no file to capture standard error in");
  ::unlink(name);
  saved_ = ::dup(STDERR_FILENO);
  ::dup2(file_, STDERR_FILENO);
}

CapturedStderr::~CapturedStderr() {
  std::fflush(stderr);
  ::dup2(saved_, STDERR_FILENO);
  ::close(saved_);
  ::close(file_);
}

std::string CapturedStderr::text() const {
  std::fflush(stderr);
  std::string all;
  char buffer[4096];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(file_, buffer, sizeof buffer, at);
    if (n <= 0) break;
    all.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
  return all;
}

std::size_t CapturedStderr::linesWith(const std::string& part) const {
  std::istringstream lines(text());
  std::size_t count = 0;
  for (std::string line; std::getline(lines, line);)
    if (line.find(part) != std::string::npos) ++count;
  return count;
}

}  // namespace emulator_test
