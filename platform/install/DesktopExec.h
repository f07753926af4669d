#pragma once
// How a desktop entry (a menu entry, an autostart entry) names an installed
// program in its Exec key. A desktop starts the program by looking its first
// word up on the session's PATH, so a bare name works only where PATH finds
// that very program: a tree installed under a prefix whose bin is not on PATH
// (~/.local, /opt/NAME) is named by its path.
//
// Stands alone, needing the C++ library only, like InstallLayout.

#include <filesystem>
#include <string>
#include <string_view>

namespace pistevo {

class DesktopExec {
public:
    // The first word of Exec= that starts `executable` (an absolute path):
    // its file name when searching `searchPath` (a PATH value) for that name
    // finds this same file, else the path, quoted where it must be.
    static std::string For(const std::filesystem::path& executable, std::string_view searchPath);
    // For() of the running executable and the process's PATH; `name` where
    // the system does not say which file runs.
    static std::string ForRunningExecutable(std::string_view name);

    // One argument as an Exec value holds it: in double quotes where it holds
    // a character the key reserves, with `%` doubled and the escapes of a
    // string value, so that the desktop reads back exactly `argument`.
    static std::string Quoted(std::string_view argument);

private:
    // The first file named `name` in the absolute directories of
    // `searchPath` that may be executed; empty when there is none.
    static std::filesystem::path Search(std::string_view searchPath, const std::filesystem::path& name);
};

}  // namespace pistevo
