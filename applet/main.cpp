#include <iostream>

#include "applet/CheckMode.h"
#include "applet/CommandLine.h"

int main(int argc, char* argv[])
{
    CommandLine commandLine;
    const auto options = commandLine.Parse(argc, argv);
    if (!options) {
        return commandLine.ExitStatus();
    }
    if (options->mode == CommandLine::Mode::Check) {
        return CheckMode(options->airfieldsFile).Run(std::cout, std::cerr);
    }
    std::cerr << "pistevo: this build has no tray applet yet; use --check to check an airfields file\n";
    return CommandLine::kExitFailure;
}
