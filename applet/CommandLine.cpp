#include "applet/CommandLine.h"

#include <CLI/CLI.hpp>

#include "data/AirfieldsLoader.h"

#ifndef PISTEVO_VERSION
#error "PISTEVO_VERSION comes from the build"
#endif

std::optional<CommandLine::Options> CommandLine::Parse(int argc, const char* const argv[])
{
    CLI::App app("Shows airfield reference data on the LCD screens of gaming keyboards.", "pistevo");
    app.set_version_flag("--version", std::string("pistevo ") + PISTEVO_VERSION);

    std::string airfields = AirfieldsLoader::kDefaultFileName;
    std::string checkFile;
    CLI::Option* airfieldsOption =
        app.add_option("--airfields", airfields, "The airfields file (default: Airfields.xml in the current directory)")
            ->type_name("FILE");
    CLI::Option* checkOption =
        app.add_option("--check", checkFile,
                       "Load the airfields file (FILE, or the one of --airfields), print each airfield as one JSON "
                       "line and exit: 0 when it loads, 1 with FILE: MESSAGE on stderr when it does not")
            ->expected(0, 1)
            ->type_name("[FILE]");

    std::string renderDirectory;
    CLI::Option* renderOption =
        app.add_option("--render", renderDirectory,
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

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help and version are "errors" that exit 0; real usage errors exit 2.
        exitStatus = app.exit(error) == 0 ? kExitSuccess : kExitUsage;
        return std::nullopt;
    }

    if (!checkFile.empty() && airfieldsOption->count() > 0 && checkFile != airfields) {
        std::cerr << "pistevo: --check " << checkFile << " and --airfields " << airfields
                  << " name two different files\nRun with --help for more information.\n";
        exitStatus = kExitUsage;
        return std::nullopt;
    }

    Options options;
    options.mode = checkOption->count() > 0    ? Mode::Check
                   : renderOption->count() > 0 ? Mode::Render
                   : quitOption->count() > 0   ? Mode::Quit
                                               : Mode::Applet;
    options.renderDirectory = renderDirectory;
    options.airfieldsFile = checkFile.empty() ? airfields : checkFile;
    return options;
}
