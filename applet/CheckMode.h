#pragma once
// pistevo --check: loads the airfields file exactly as start-up does and
// prints each airfield as one JSON line, in file order, with its fifteen
// fields, the texts formatted from them, and the texts each page's refresh
// sets ("mono", "color"), taken from the pages themselves. Every text goes
// through the same ANSI conversion the pages use, then out as UTF-8.

#include <cstddef>
#include <iosfwd>
#include <string>

#include "applet/AirfieldsLocation.h"
#include "data/AirbaseInfo.h"

class CheckMode {
public:
    explicit CheckMode(AirfieldsLocation airfields);

    // 0 with one line per airfield on `out`, or with "FILE: no airfields" on
    // `err` and nothing on `out` for a file without any; 1 with
    // "FILE: MESSAGE" on `err` and nothing on `out` when the file does not
    // load or the lines cannot be written.
    int Run(std::ostream& out, std::ostream& err) const;

    static std::string JsonLine(size_t index, const AirbaseInfo& airbase);

private:
    AirfieldsLocation airfields;
};
