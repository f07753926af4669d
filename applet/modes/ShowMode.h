#pragma once
// pistevo --show: asks the applet that runs for this user, over its control
// channel, to show an airfield on both keyboards.

#include <iosfwd>
#include <string>

#include "applet/modes/ShowRequest.h"

class ShowMode {
public:
    // The channel's replies: "shown N/COUNT NAME" once both pages show it,
    // "none WHY" when the list has no such airfield, "error WHY" for a
    // request the applet could not read.
    static constexpr const char* kShown = "shown ";
    static constexpr const char* kNone = "none ";

    ShowMode(ShowRequest request, std::string socketPath);

    // 0 with the airfield shown ("3/13 Gelendzhik") on `out`; 1 with one
    // line on `err` when no applet runs, the list has no such airfield, or
    // the applet cannot be reached.
    int Run(std::ostream& out, std::ostream& err) const;

private:
    ShowRequest m_request;
    std::string m_socketPath;
};
