#pragma once
// pistevo --check: loads the airfields file exactly as start-up does and
// prints each airfield as one JSON line, in file order, with its fifteen
// fields, the texts formatted from them, and the texts each page's refresh
// sets ("mono", "color"), taken from the pages themselves. Every text goes
// through the same ANSI conversion the pages use, then out as UTF-8. What
// loads but may not be what the user meant is warned of on stderr (see
// CheckWarnings).

#include <cstddef>
#include <iosfwd>
#include <string>

#include <vector>

#include "applet/airfields/AirfieldsLocation.h"
#include "applet/modes/CheckWarnings.h"
#include "data/AirbaseInfo.h"
#include "data/AirfieldsLoadReport.h"

class CheckMode {
public:
    explicit CheckMode(AirfieldsLocation airfields);

    // 0 with one line per airfield on `out`, or with "FILE: no airfields" on
    // `err` and nothing on `out` for a file without any, and the warnings
    // on `err`; 1 with "FILE: MESSAGE" on `err` and nothing on `out` when
    // the file does not load or the lines cannot be written.
    int Run(std::ostream& out, std::ostream& err) const;

    static std::string JsonLine(size_t index, const AirbaseInfo& airbase);

    // Every check of a file that loaded, each adding its warnings.
    static void CheckLoaded(const std::vector<AirbaseInfo>& airbases, const AirfieldsLoadReport& report,
                            CheckWarnings& warnings);

private:
    // An '&' that starts no reference: read as itself, but other XML tools
    // refuse the file.
    static void CheckBareAmpersands(const AirfieldsLoadReport& report, CheckWarnings& warnings);
    // Two airfields of one ICAO code: --show and the reload's "same
    // airfield" find only the first.
    static void CheckDuplicateIcaoCodes(const std::vector<AirbaseInfo>& airbases, const AirfieldsLoadReport& report,
                                        CheckWarnings& warnings);

    // Characters that no installed font has: both pages draw them as an
    // empty box.
    static void CheckCharacterCoverage(const std::vector<AirbaseInfo>& airbases, const AirfieldsLoadReport& report,
                                       CheckWarnings& warnings);

    AirfieldsLocation m_airfields;
};
