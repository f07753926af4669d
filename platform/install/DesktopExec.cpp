#include "platform/install/DesktopExec.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace pistevo {

namespace fs = std::filesystem;

namespace {

// The characters for which a desktop entry's Exec key needs an argument
// quoted, and those a quoted argument escapes with a backslash.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
constexpr std::string_view kEscapedInQuotes = "\"`$\\";

}  // namespace

std::string DesktopExec::For(const fs::path& executable, std::string_view searchPath)
{
    const fs::path found = Search(searchPath, executable.filename());
    std::error_code error;
    if (!found.empty() && fs::equivalent(found, executable, error)) {
        return Quoted(executable.filename().string());
    }
    return Quoted(executable.string());
}

std::string DesktopExec::ForRunningExecutable(std::string_view name)
{
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error || !executable.is_absolute()) {
        return Quoted(name);
    }
    const char* path = std::getenv("PATH");
    return For(executable, path != nullptr ? path : "");
}

fs::path DesktopExec::Search(std::string_view searchPath, const fs::path& name)
{
    for (size_t start = 0; start < searchPath.size();) {
        const size_t colon = searchPath.find(':', start);
        const size_t end = colon == std::string_view::npos ? searchPath.size() : colon;
        const fs::path directory = searchPath.substr(start, end - start);
        start = end + 1;
        // An empty or relative entry means a directory relative to wherever
        // the desktop starts the program: nothing to rely on.
        if (!directory.is_absolute()) {
            continue;
        }
        fs::path candidate = directory / name;
        std::error_code error;
        if (fs::is_regular_file(candidate, error) && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

std::string DesktopExec::Quoted(std::string_view argument)
{
    const bool quote = argument.empty() || argument.find_first_of(kReserved) != std::string_view::npos;
    std::string unquoted;
    if (quote) {
        unquoted += '"';
    }
    for (const char c : argument) {
        if (quote && kEscapedInQuotes.find(c) != std::string_view::npos) {
            unquoted += '\\';
        }
        unquoted += c;
    }
    if (quote) {
        unquoted += '"';
    }
    // The value is a string first: its escapes come off before the quotes
    // are read, and `%` starts a field code unless doubled.
    std::string value;
    for (const char c : unquoted) {
        switch (c) {
        case '\\':
            value += "\\\\";
            break;
        case '\n':
            value += "\\n";
            break;
        case '\t':
            value += "\\t";
            break;
        case '\r':
            value += "\\r";
            break;
        case '%':
            value += "%%";
            break;
        default:
            value += c;
        }
    }
    return value;
}

}  // namespace pistevo
