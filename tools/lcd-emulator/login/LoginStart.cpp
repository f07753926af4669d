#include "login/LoginStart.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string_view>
#include <system_error>

#include "login/LoginEntry.h"
#include "platform/install/DesktopExec.h"

namespace fs = std::filesystem;

namespace {

// Where the entry names the program; the install fills in the same word.
constexpr std::string_view kExecPlaceholder = "@DESKTOP_EXEC@";

// The entry with its Exec= naming this executable, so that a login starts
// the emulator that was asked to start then, wherever it is installed.
std::string entryForThisExecutable() {
  std::string text = kLoginEntry;
  if (const size_t at = text.find(kExecPlaceholder); at != std::string::npos)
    text.replace(at, kExecPlaceholder.size(), pistevo::DesktopExec::ForRunningExecutable("lcd-emulator"));
  return text;
}

std::error_code writeWhole(const fs::path& file, const std::string& text) {
  errno = 0;
  std::ofstream stream(file, std::ios::trunc | std::ios::binary);
  stream << text;
  stream.close();
  if (!stream) return std::error_code(errno != 0 ? errno : EIO, std::generic_category());
  return {};
}

}  // namespace

LoginStart::LoginStart(bool on, std::string entry) : on_(on), entry_(std::move(entry)) {}

std::string LoginStart::userEntry() {
  // A relative XDG_CONFIG_HOME is no configuration home at all.
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  fs::path home = configHome != nullptr ? fs::path(configHome) : fs::path();
  if (!home.is_absolute()) {
    const char* user = std::getenv("HOME");
    home = fs::path(user != nullptr ? user : "") / ".config";
  }
  return (home / "autostart" / "lcd-emulator.desktop").string();
}

int LoginStart::run(std::ostream& out, std::ostream& err) const { return on_ ? turnOn(out, err) : turnOff(out, err); }

int LoginStart::turnOn(std::ostream& out, std::ostream& err) const {
  const fs::path file = entry_;
  // Written beside the entry and renamed over it, so that a session that
  // starts meanwhile reads the old entry or the new one, never half of one.
  const fs::path written = file.string() + ".new";
  std::error_code error;
  fs::create_directories(file.parent_path(), error);
  if (!error) error = writeWhole(written, entryForThisExecutable());
  if (!error) fs::rename(written, file, error);
  if (error) {
    std::error_code ignored;
    fs::remove(written, ignored);
    err << "lcd-emulator: cannot write " << entry_ << ": " << error.message() << "\n";
    return 1;
  }
  out << "lcd-emulator: starts when you log in: " << entry_ << " written\n";
  return 0;
}

int LoginStart::turnOff(std::ostream& out, std::ostream& err) const {
  std::error_code error;
  const bool removed = fs::remove(entry_, error);
  if (error) {
    err << "lcd-emulator: cannot remove " << entry_ << ": " << error.message() << "\n";
    return 1;
  }
  out << "lcd-emulator: does not start when you log in: " << entry_ << (removed ? " removed" : " was not there")
      << "\n";
  return 0;
}
