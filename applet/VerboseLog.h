#pragma once
// pistevo --verbose: one line on stderr for every change of the LCD link's
// state and for the airfields loaded, each with the local time to the
// millisecond. Off unless started; the applet is silent then unless
// something fails.

#include <iosfwd>
#include <string>

class VerboseLog {
public:
    // From now on the link's changes and Write's lines go to `err`.
    static void Start(std::ostream& err);

    // One line, when the log is on.
    static void Write(const std::string& line);

    // "2026-12-22 11:20:01.123 pistevo: " followed by the line.
    static std::string Stamped(const std::string& line);
};
