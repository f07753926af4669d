#include "applet/modes/CommandLine.h"

#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <vector>

#ifndef PISTEVO_VERSION
#error "PISTEVO_VERSION comes from the build"
#endif

namespace {

// Grouped by mode, each description wrapped to fit 80 columns. Every
// option's description is an order ("Show ...").
constexpr const char* kHelp =
    "Usage: pistevo [--airfields FILE] [--verbose]\n"
    "       pistevo --check [FILE]\n"
    "       pistevo --render DIR [--airfields FILE]\n"
    "       pistevo --quit\n"
    "       pistevo --show ICAO|NUMBER|LAT,LON\n"
    "       pistevo --autostart on|off\n"
    "       pistevo --help | --version\n"
    "\n"
    "Show airfield reference data on the LCD screens of gaming keyboards.\n"
    "\n"
    "Run the applet (without a mode option):\n"
    "  --airfields FILE    Read the airfields from FILE (also for --check and\n"
    "                      --render, where - is standard input). Without it:\n"
    "                      Airfields.xml in the current directory, else\n"
    "                      $XDG_CONFIG_HOME/pistevo/Airfields.xml\n"
    "                      (~/.config/pistevo/Airfields.xml).\n"
    "  --verbose           Say on stderr, one time-stamped line each, how the link\n"
    "                      to the LCDs changes: the service loaded and started,\n"
    "                      connected or not, each keyboard arriving, opened,\n"
    "                      removed or reopened, and the airfields loaded.\n"
    "\n"
    "Check a file:\n"
    "  --check [FILE]      Load FILE (or the file of --airfields; - is standard\n"
    "                      input), print each airfield as one JSON line with the\n"
    "                      texts of both pages, and exit: 0 when it loads, 1 with\n"
    "                      FILE: MESSAGE on stderr when it does not.\n"
    "\n"
    "Draw the pages:\n"
    "  --render DIR        Write the pages of every airfield as each keyboard shows\n"
    "                      them, DIR/001-mono.png, DIR/001-color.png and so on, and\n"
    "                      exit: 0, or 1 with FILE: MESSAGE on stderr.\n"
    "\n"
    "End the applet:\n"
    "  --quit              End the applet that runs for this user, as Exit does,\n"
    "                      and wait until it has: 0, or 1 when none runs.\n"
    "\n"
    "Choose the airfield:\n"
    "  --show ICAO|NUMBER|LAT,LON\n"
    "                      Have the applet that runs for this user show, on both\n"
    "                      keyboards, the airfield of that ICAO code, of that\n"
    "                      number, or the one nearest to LAT,LON (decimal\n"
    "                      degrees, south and west negative: --show=-33.9,151.2),\n"
    "                      print it and exit: 0, or 1 when it has no such\n"
    "                      airfield or none runs.\n"
    "\n"
    "Start with the desktop:\n"
    "  --autostart on|off  Start Pistevo when you log in (on), or no longer (off):\n"
    "                      write or remove the entry\n"
    "                      $XDG_CONFIG_HOME/autostart/pistevo.desktop\n"
    "                      (~/.config/autostart/pistevo.desktop), and exit.\n"
    "\n"
    "Other:\n"
    "  -h, --help          Show this help and exit.\n"
    "  --version           Show the version and exit.\n"
    "\n"
    "SIGHUP makes the running applet read its airfields file again, as saving the\n"
    "file does; SIGTERM and SIGINT end it as Exit does. Exit status: 0 for a normal\n"
    "end, 1 when the run cannot start or the file does not load, 2 for a usage\n"
    "error.\n";

// The option a "missing value" error of the parser is about: its text starts
// with the option's name and a colon.
std::string OptionOf(const CLI::ParseError& error)
{
    const std::string text = error.what();
    const auto colon = text.find(':');
    return colon == std::string::npos ? std::string() : text.substr(0, colon);
}

// What is wrong with an argument that no option took.
std::string ExtraArgumentError(const std::string& argument)
{
    if (argument.size() > 1 && argument[0] == '-' && argument != "-") {
        return "unrecognized option '" + argument.substr(0, argument.find('=')) + "'";
    }
    return "unexpected argument '" + argument + "'";
}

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
    return airfieldsFile.empty() ? AirfieldsLocation::SearchForUser() : AirfieldsLocation::Named(airfieldsFile);
}

bool CommandLine::SameFile(const std::string& first, const std::string& second)
{
    struct stat a {};
    struct stat b {};
    if (stat(first.c_str(), &a) == 0 && stat(second.c_str(), &b) == 0) {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    }
    std::error_code error;
    const auto absoluteFirst = std::filesystem::absolute(first, error).lexically_normal();
    const auto absoluteSecond = std::filesystem::absolute(second, error).lexically_normal();
    return error ? first == second : absoluteFirst == absoluteSecond;
}

std::optional<CommandLine::Options> CommandLine::UsageError(const std::string& message)
{
    std::cerr << "pistevo: " << message << "\nRun with --help for more information.\n";
    m_exitStatus = kExitUsage;
    return std::nullopt;
}

std::optional<CommandLine::Options> CommandLine::Parse(int argc, const char* const argv[])
{
    CLI::App app("", "pistevo");
    // The help is ours (grouped by mode, wrapped to the terminal's 80
    // columns), and so is every usage message: an argument that no option
    // takes is left over for the checks below rather than refused by the
    // parser in its own words.
    app.set_help_flag();
    app.allow_extras();
    app.set_version_flag("--version", std::string("pistevo ") + PISTEVO_VERSION);
    bool help = false;
    app.add_flag("-h,--help", help);
    CLI::Option* airfieldsOption = app.add_option("--airfields");
    CLI::Option* checkOption = app.add_option("--check")->expected(0, 1);
    CLI::Option* renderOption = app.add_option("--render");
    bool quit = false;
    CLI::Option* quitOption = app.add_flag("--quit", quit);
    std::string shown;
    CLI::Option* showOption = app.add_option("--show", shown);
    std::string autostart;
    CLI::Option* autostartOption = app.add_option("--autostart", autostart);
    bool verbose = false;
    CLI::Option* verboseOption = app.add_flag("--verbose", verbose);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForVersion& version) {
        m_exitStatus = app.exit(version);
        return std::nullopt;
    } catch (const CLI::ArgumentMismatch& error) {
        const std::string option = OptionOf(error);
        return UsageError(option.empty() ? error.what() : "option '" + option + "' requires an argument");
    } catch (const CLI::ParseError& error) {
        return UsageError(error.what());
    }
    if (help) {
        std::cout << kHelp;
        m_exitStatus = kExitSuccess;
        return std::nullopt;
    }
    if (!app.remaining().empty()) {
        return UsageError(ExtraArgumentError(app.remaining().front()));
    }
    // One mode at a time; --verbose is the applet's alone.
    std::vector<std::string> modes;
    for (const CLI::Option* mode : {checkOption, renderOption, quitOption, showOption, autostartOption}) {
        if (mode->count() > 0) {
            modes.push_back(mode->get_name());
        }
    }
    if (modes.size() > 1) {
        return UsageError(modes[0] + " and " + modes[1] + " cannot be used together");
    }
    if (verboseOption->count() > 0 && !modes.empty()) {
        return UsageError("--verbose is for the applet only, not for " + modes[0]);
    }
    if (autostartOption->count() > 0 && autostart != "on" && autostart != "off") {
        return UsageError("--autostart takes on or off, not '" + autostart + "'");
    }

    Options options;
    options.mode = checkOption->count() > 0       ? Mode::Check
                   : renderOption->count() > 0    ? Mode::Render
                   : quitOption->count() > 0      ? Mode::Quit
                   : showOption->count() > 0      ? Mode::Show
                   : autostartOption->count() > 0 ? Mode::Autostart
                                                  : Mode::Applet;
    options.autostart = autostart == "on";
    if (showOption->count() > 0) {
        options.show = ShowRequest::Parse(shown);
        if (!options.show) {
            return UsageError("--show takes an ICAO code, an airfield's number or LAT,LON in degrees, not '" + shown +
                              "'");
        }
    }
    options.verbose = verbose;
    const std::optional<std::string> named = GivenName(airfieldsOption);
    std::optional<std::string> checked = GivenName(checkOption);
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
    options.airfieldsFile = checked.value_or(named.value_or(""));
    options.renderDirectory = GivenName(renderOption).value_or("");
    if (renderOption->count() > 0 && options.renderDirectory.empty()) {
        return UsageError("the pictures' directory name is empty");
    }
    // The applet runs on in the background, detached from the terminal that
    // started it; standard input is for the modes that read once and end.
    if (options.airfieldsFile == AirfieldsLocation::kStandardInput &&
        (options.mode == Mode::Applet || options.mode == Mode::Quit || options.mode == Mode::Show)) {
        return UsageError("standard input (-) can be read by --check and --render only");
    }
    // Neither ending the applet, choosing its airfield nor its autostart
    // entry reads a file: a name given with them would be dropped without a
    // word.
    if (named && (options.mode == Mode::Quit || options.mode == Mode::Show || options.mode == Mode::Autostart)) {
        const char* mode = options.mode == Mode::Quit   ? "--quit"
                           : options.mode == Mode::Show ? "--show"
                                                        : "--autostart";
        return UsageError(std::string(mode) +
                          " reads no airfields file; --airfields is for the applet, --check and --render");
    }
    return options;
}
