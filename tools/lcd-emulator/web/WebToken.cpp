/*
 * Keeps one secret text per path across restarts and checks texts that claim to be it. load tries
 * readKept first; whatever that turns down sends it on to fresh and keep, so a caller gets a new
 * token only once it stands in the file. The functions share no state: a token that cannot be made
 * or written comes back as an empty optional, with the reason in error.
 */
#include "WebToken.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace web_token {
namespace {

bool isToken(std::string_view text) {
  return text.size() == kHexDigits &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::optional<std::string> readKept(const std::string& path) {
  // O_NOFOLLOW refuses a link as the last part of the path, and O_NONBLOCK keeps the open from
  // waiting on a FIFO. The checks below use the open descriptor, so they hold for the very file
  // that is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  // One byte more than a token and its newline, so that a longer file shows: 32 digits, a newline
  // and one more byte give 34, which isToken refuses.
  std::array<char, kHexDigits + 2> buffer{};
  ssize_t got = -1;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0)
    got = ::read(fd, buffer.data(), buffer.size());
  ::close(fd);
  if (got < 0) return std::nullopt;
  std::string_view text(buffer.data(), static_cast<std::size_t>(got));
  if (text.ends_with('\n')) text.remove_suffix(1);
  if (!isToken(text)) return std::nullopt;
  return std::string(text);
}

std::optional<std::string> fresh(std::string& error) {
  std::array<unsigned char, kHexDigits / 2> bits{};
  if (::getrandom(bits.data(), bits.size(), 0) != static_cast<ssize_t>(bits.size())) {
    error = std::string("cannot make a web token: ") + std::strerror(errno);
    return std::nullopt;
  }
  std::string hex;
  for (unsigned char b : bits) {
    // High half first: 0xa7 gives "a7".
    hex += "0123456789abcdef"[b >> 4];
    hex += "0123456789abcdef"[b & 15];
  }
  return hex;
}

// Written under a private name and renamed into place, so that a reader
// never sees half a token and a link planted at `path` is replaced, not
// followed.
bool keep(const std::string& path, const std::string& token, std::string& error) {
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  const std::string line = token + "\n";
  const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  // close may overwrite errno, so the write's own value is kept for the message.
  const int writeErrno = errno;
  if (::close(fd) != 0 || !written || ::rename(temp.c_str(), path.c_str()) != 0) {
    error = "cannot write " + path + ": " + std::strerror(written ? errno : writeErrno);
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> load(const std::string& path, std::string& error) {
  if (auto kept = readKept(path)) return kept;
  auto token = fresh(error);
  if (!token || !keep(path, *token, error)) return std::nullopt;
  return token;
}

bool matches(std::string_view given, std::string_view token) {
  if (given.size() != token.size()) return false;
  unsigned char differ = 0;
  for (std::size_t i = 0; i < token.size(); ++i) differ |= static_cast<unsigned char>(given[i] ^ token[i]);
  return differ == 0;
}

}  // namespace web_token
