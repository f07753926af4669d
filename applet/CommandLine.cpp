/*
 * Parses the arguments with CLI11 into an Options value, then applies rules that are not left to
 * the parser. Parse first lets the library check syntax and exclusive options, next picks the mode
 * from the option that occurred, and last tests the names: empty, conflicting, or given to a mode
 * that reads none. An empty result means the run is over, and ExitStatus() then gives the status
 * for the process.
 */
#include "applet/CommandLine.h"

#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>

#ifndef PISTEVO_VERSION
#error "PISTEVO_VERSION comes from the build"
#endif

namespace {

constexpr const char* kDescription =
    "Shows airfield reference data on the LCD screens of gaming keyboards.\n"
    "Without --airfields the airfields file is Airfields.xml in the current directory, else "
    "$XDG_CONFIG_HOME/pistevo/Airfields.xml (~/.config/pistevo/Airfields.xml).";

// The name an option was given, or nothing when it was given none.
std::optional<std::string> GivenName(const CLI::Option* option)
{
    if (option->count() == 0 || option->results().empty()) {
        return std::nullopt;
    }
    return option->results().front();
}

// Whether `option` was given an empty value ("--check ''", "--check="), which
// the parser reports just as it reports "--check" given no value at all.
bool EmptyValueGiven(int argc, const char* const argv[], const std::string& option)
{
    // Starts at 1 to skip the program name. For --check followed by "" the next argument begins
    // with its terminator and the result is true. For a lone --check at the end, i + 1 < argc
    // stops the look at argv[argc], which is null.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == option + "=" || (argument == option && i + 1 < argc && argv[i + 1][0] == '\0')) {
            return true;
        }
    }
    return false;
}

}  // namespace

AirfieldsLocation CommandLine::Options::Airfields() const
{
    // Parse refuses a name given as empty, so an empty string from it means that no name was
    // given.
    return airfieldsFile.empty() ? AirfieldsLocation::SearchForUser() : AirfieldsLocation::Named(airfieldsFile);
}

bool CommandLine::SameFile(const std::string& first, const std::string& second)
{
    struct stat a {};
    struct stat b {};
    if (stat(first.c_str(), &a) == 0 && stat(second.c_str(), &b) == 0) {
        // Inode numbers are unique only within one file system, hence the device as well.
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    }
    std::error_code error;
    // Compared by path alone, with no link resolved: in the directory /d, "./f.xml" and "f.xml"
    // both become "/d/f.xml". Two "-" names also come out equal here when no file of that name
    // exists.
    const auto absoluteFirst = std::filesystem::absolute(first, error).lexically_normal();
    const auto absoluteSecond = std::filesystem::absolute(second, error).lexically_normal();
    return error ? first == second : absoluteFirst == absoluteSecond;
}

std::optional<CommandLine::Options> CommandLine::UsageError(const std::string& message)
{
    std::cerr << "pistevo: " << message << "\nRun with --help for more information.\n";
    exitStatus = kExitUsage;
    return std::nullopt;
}

std::optional<CommandLine::Options> CommandLine::Parse(int argc, const char* const argv[])
{
    CLI::App app(kDescription, "pistevo");
    app.set_version_flag("--version", std::string("pistevo ") + PISTEVO_VERSION);

    CLI::Option* airfieldsOption =
        app.add_option("--airfields", "The airfields file of the applet, --check and --render; - is standard input (--check, --render)")
            ->type_name("FILE");
    CLI::Option* checkOption =
        app.add_option("--check",
                       "Load the airfields file (FILE, or the one of --airfields; - is standard input), print each "
                       "airfield as one JSON line with the texts of both pages and exit: 0 when it loads, 1 with "
                       "FILE: MESSAGE on stderr when it does not")
            ->expected(0, 1)
            ->type_name("[FILE]");
    // excludes() works in both directions, so each option lists only those declared before it.
    // Together the lists cover each pair of --check, --render, --quit and --autostart.
    CLI::Option* renderOption =
        app.add_option("--render",
                       "Write the pages of every airfield as each keyboard shows them, DIR/001-mono.png, "
                       "DIR/001-color.png and so on, and exit: 0, or 1 with FILE: MESSAGE on stderr")
            ->type_name("DIR")
            ->excludes(checkOption);
    bool quit = false;
    CLI::Option* quitOption =
        app.add_flag("--quit", quit,
                     "End the applet that runs for this user, as Exit does, and wait until it has: 0, or 1 when none "
                     "runs")
            ->excludes(checkOption)
            ->excludes(renderOption);
    std::string autostart;
    CLI::Option* autostartOption =
        app.add_option("--autostart", autostart,
                       "Whether the desktop starts Pistevo when you log in: on writes "
                       "$XDG_CONFIG_HOME/autostart/pistevo.desktop (~/.config/autostart/pistevo.desktop), off "
                       "removes it; then exit")
            ->type_name("on|off")
            ->check(CLI::IsMember({"on", "off"}).description(""))
            ->excludes(checkOption)
            ->excludes(renderOption)
            ->excludes(quitOption);
    bool verbose = false;
    app.add_flag("--verbose", verbose,
                 "Say on stderr, one time-stamped line each, how the link to the LCDs changes: the service "
                 "loaded and started, connected or not, each keyboard arriving, opened, removed or reopened, "
                 "and the airfields loaded (the applet only)")
            ->excludes(checkOption)
            ->excludes(renderOption)
            ->excludes(quitOption)
            ->excludes(autostartOption);
    app.footer("SIGHUP makes the running applet read its airfields file again, as saving the file does; SIGTERM and "
               "SIGINT end it as Exit does.");

    try {
        // Throws for --help and --version too. app.exit() below prints their text or the error and
        // returns a code, and any code but 0 is folded into 2.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help and version are "errors" that exit 0; real usage errors exit 2.
        exitStatus = app.exit(error) == 0 ? kExitSuccess : kExitUsage;
        return std::nullopt;
    }

    Options options;
    // At most one of these counts is above zero, because the parser has refused the combinations,
    // so the order of the tests decides nothing.
    options.mode = checkOption->count() > 0       ? Mode::Check
                   : renderOption->count() > 0    ? Mode::Render
                   : quitOption->count() > 0      ? Mode::Quit
                   : autostartOption->count() > 0 ? Mode::Autostart
                                                  : Mode::Applet;
    // False both for "off" and when the option is absent; the mode tells the two apart.
    options.autostart = autostart == "on";
    options.verbose = verbose;
    const std::optional<std::string> named = GivenName(airfieldsOption);
    std::optional<std::string> checked = GivenName(checkOption);
    // Has to come before the reset below: once parsed, --check with "" and a bare --check both
    // give an empty string, and only the raw arguments tell them apart.
    if ((named && named->empty()) || EmptyValueGiven(argc, argv, "--airfields") ||
        EmptyValueGiven(argc, argv, "--check")) {
        return UsageError("the airfields file's name is empty");
    }
    if (checked && checked->empty()) {
        checked.reset();  // "--check" alone: the file of --airfields, or the search
    }
    if (named && checked && !SameFile(*checked, *named)) {
        return UsageError("--check " + *checked + " and --airfields " + *named + " name two different files");
    }
    // The name given to --check wins, then that of --airfields, then the empty string that means a
    // search. When both were given they are one file by now, so "--check ./f.xml --airfields
    // f.xml" keeps "./f.xml".
    options.airfieldsFile = checked.value_or(named.value_or(""));
    options.renderDirectory = GivenName(renderOption).value_or("");
    // The count is needed as well, since the directory is also empty when --render is absent.
    if (renderOption->count() > 0 && options.renderDirectory.empty()) {
        return UsageError("the pictures' directory name is empty");
    }
    // The applet runs on in the background, detached from the terminal that
    // started it; standard input is for the modes that read once and end.
    if (options.airfieldsFile == AirfieldsLocation::kStandardInput &&
        (options.mode == Mode::Applet || options.mode == Mode::Quit)) {
        // Mode::Autostart is not in this test: a "-" there can only come from --airfields, and the
        // next check refuses it.
        return UsageError("standard input (-) can be read by --check and --render only");
    }
    // Neither ending the applet nor its autostart entry reads a file: a name
    // given with them would be dropped without a word.
    if (named && (options.mode == Mode::Quit || options.mode == Mode::Autostart)) {
        return UsageError(std::string(options.mode == Mode::Quit ? "--quit" : "--autostart") +
                          " reads no airfields file; --airfields is for the applet, --check and --render");
    }
    return options;
}
