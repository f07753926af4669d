#pragma once
// Where the airfields file is, for every mode. A file named on the command
// line is that file and no other ("-" is standard input). Without a name the
// applet reads Airfields.xml in the current directory when there is one, and
// otherwise Airfields.xml in the user's configuration directory
// ($XDG_CONFIG_HOME/pistevo, by default ~/.config/pistevo): a desktop
// launcher starts programs in the home directory, where no such file lives.
//
// The location also words what the user reads when the file does not load,
// in every mode alike: first "FILE: MESSAGE", or "FILE:LINE: MESSAGE" and
// "FILE:LINE: airfield N (ICAO): MESSAGE" where the fault has a place in the
// file, then the system's reason when the file could not be read, then, when
// it was searched for, where it was looked for and which file to create.

#include <string>
#include <vector>

#include "data/AirbaseInfo.h"
#include "data/AirfieldsLoadError.h"
#include "data/AirfieldsLoadReport.h"

class AirfieldsLocation {
public:
    static constexpr const char* kStandardInput = "-";

    // The file named on the command line.
    static AirfieldsLocation Named(std::string file);
    // Searched in `currentDirectory`, then `configDirectory`; `sample` is the
    // installed sample file that the message offers (empty: none is named).
    static AirfieldsLocation Search(const std::string& currentDirectory, const std::string& configDirectory,
                                    std::string sample);
    // Searched as the applet searches: the process's current directory, the
    // user's configuration directory, the sample of the installed layout.
    static AirfieldsLocation SearchForUser();

    // The user's configuration directory for the applet: $XDG_CONFIG_HOME
    // (when set to an absolute path) or ~/.config, with "pistevo" appended.
    static std::string UserConfigDirectory();

    // The file to read; kStandardInput for standard input.
    const std::string& Path() const { return m_path; }
    bool IsStandardInput() const { return m_path == kStandardInput; }

    // Reads the file (or standard input) and appends its airfields, and,
    // given a `report`, where they stand in it; throws the loader's
    // AirfieldsLoadError.
    void Load(std::vector<AirbaseInfo>& list, AirfieldsLoadReport* report = nullptr) const;

    // What the user reads when the load failed, one or more lines without
    // the last line feed.
    std::string FailureMessage(const AirfieldsLoadError& error) const;

private:
    AirfieldsLocation(std::string path, std::vector<std::string> lookedAt, bool found, std::string sample);

    std::string WhereLooked() const;

    std::string m_path;
    // Every path tried, in order; empty for a named file.
    std::vector<std::string> m_lookedAt;
    // False when a search found no file at all, so that the message says
    // which one to create.
    bool m_found = true;
    std::string m_sample;
};
