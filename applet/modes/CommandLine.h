#pragma once
// The pistevo command line: which airfields file, and which mode.

#include <optional>
#include <string>

#include "applet/airfields/AirfieldsLocation.h"
#include "applet/modes/ShowRequest.h"

class CommandLine {
public:
    enum class Mode {
        Applet,     // the tray applet
        Check,      // load the file, print each airfield as JSON, exit
        Render,     // write every airfield's pages as PNG files, exit
        Quit,       // end the applet that runs, exit
        Show,       // have the applet that runs show an airfield, exit
        Autostart,  // start with the desktop's session or not, exit
    };

    struct Options {
        Mode mode = Mode::Applet;
        // The file named by --airfields or --check; empty when none was
        // named and the file is searched for.
        std::string airfieldsFile;
        std::string renderDirectory;
        bool autostart = false;           // --autostart on
        std::optional<ShowRequest> show;  // --show's airfield
        // One time-stamped line on stderr for every change of the LCD link.
        bool verbose = false;

        // The named file, or the search of a user's run.
        AirfieldsLocation Airfields() const;
    };

    // Exit statuses of this platform's convention.
    static constexpr int kExitSuccess = 0;
    static constexpr int kExitFailure = 1;  // a load error, a service that cannot start
    static constexpr int kExitUsage = 2;

    // The options, or nothing when the run ends here: after --help or
    // --version (status 0), or a usage message on stderr (status 2).
    std::optional<Options> Parse(int argc, const char* const argv[]);

    int ExitStatus() const { return m_exitStatus; }

    // Whether two names given for the airfields file are one file: the same
    // file on disk (./f.xml and f.xml, a link and its target), or, for names
    // of which one does not exist, the same path.
    static bool SameFile(const std::string& first, const std::string& second);

private:
    std::optional<Options> UsageError(const std::string& message);

    int m_exitStatus = kExitSuccess;
};
