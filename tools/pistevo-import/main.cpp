#include <csignal>
#include <iostream>

#include "tools/pistevo-import/ImportCommandLine.h"
#include "tools/pistevo-import/Importer.h"

int main(int argc, char* argv[])
{
    // A closed pipe on the standard output is an error that the import
    // reports, not a signal that ends it without a word.
    std::signal(SIGPIPE, SIG_IGN);
    ImportCommandLine commandLine;
    const auto options = commandLine.Parse(argc, argv);
    if (!options) {
        return commandLine.ExitStatus();
    }
    return Importer(*options).Run(std::cerr);
}
