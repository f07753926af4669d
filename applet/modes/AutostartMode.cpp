#include "applet/modes/AutostartMode.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string_view>
#include <system_error>

#include "applet/airfields/AirfieldsLocation.h"
#include "applet/desktop/AutostartEntry.h"
#include "platform/install/DesktopExec.h"

namespace fs = std::filesystem;

namespace {

// Where the entry names the program; the install fills in the same word.
constexpr std::string_view kExecPlaceholder = "@DESKTOP_EXEC@";

// The autostart entry with its Exec= naming this executable, so that a login
// starts the program that was asked to start then, wherever it is installed.
std::string EntryForThisExecutable()
{
    std::string text = kAutostartEntry;
    if (const size_t at = text.find(kExecPlaceholder); at != std::string::npos) {
        text.replace(at, kExecPlaceholder.size(), pistevo::DesktopExec::ForRunningExecutable("pistevo"));
    }
    return text;
}

std::error_code WriteWhole(const fs::path& file, const std::string& text)
{
    errno = 0;
    std::ofstream stream(file, std::ios::trunc | std::ios::binary);
    stream << text;
    stream.close();
    if (!stream) {
        return std::error_code(errno != 0 ? errno : EIO, std::generic_category());
    }
    return {};
}

}  // namespace

AutostartMode::AutostartMode(bool turnOn, std::string entryFile) : m_on(turnOn), m_entry(std::move(entryFile)) {}

std::string AutostartMode::UserEntry()
{
    // The applet's configuration folder sits in the user's configuration
    // home, beside the autostart folder.
    const fs::path configHome = fs::path(AirfieldsLocation::UserConfigDirectory()).parent_path();
    return (configHome / "autostart" / "pistevo.desktop").string();
}

int AutostartMode::Run(std::ostream& out, std::ostream& err) const
{
    return m_on ? TurnOn(out, err) : TurnOff(out, err);
}

int AutostartMode::TurnOn(std::ostream& out, std::ostream& err) const
{
    const fs::path file = m_entry;
    // Written beside the entry and renamed over it, so that a session that
    // starts meanwhile reads the old entry or the new one, never half of one.
    const fs::path written = file.string() + ".new";
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    if (!error) {
        error = WriteWhole(written, EntryForThisExecutable());
    }
    if (!error) {
        fs::rename(written, file, error);
    }
    if (error) {
        std::error_code ignored;
        fs::remove(written, ignored);
        err << "pistevo: cannot write " << m_entry << ": " << error.message() << "\n";
        return 1;
    }
    out << "pistevo: starts when you log in: " << m_entry << " written\n";
    return 0;
}

int AutostartMode::TurnOff(std::ostream& out, std::ostream& err) const
{
    std::error_code error;
    const bool removed = fs::remove(m_entry, error);
    if (error) {
        err << "pistevo: cannot remove " << m_entry << ": " << error.message() << "\n";
        return 1;
    }
    out << "pistevo: does not start when you log in: " << m_entry << (removed ? " removed" : " was not there") << "\n";
    return 0;
}
