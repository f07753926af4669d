#pragma once
// The runways, frequencies and navaids of the selected airfields, read from
// runways.csv, airport-frequencies.csv and navaids.csv. Rows of other
// airfields are checked as well-formed and then dropped, so that a world's
// files cost only what the selection keeps.

#include <string>
#include <utility>
#include <vector>

#include "tools/pistevo-import/OpenRecords.h"

class AirportTable;
class Progress;

class FacilityTables {
public:
    static constexpr const char* kRunwaysFile = "runways.csv";
    static constexpr const char* kFrequenciesFile = "airport-frequencies.csv";
    static constexpr const char* kNavaidsFile = "navaids.csv";

    // The malformed rows' lines of each file read, by path.
    using MalformedLines = std::vector<std::pair<std::string, std::vector<size_t>>>;

    // The airfields of `selection`, in its order, each with its facilities.
    // Throws ImportError when a file cannot be read or lacks a column that
    // the import reads; adds each file's malformed lines to `malformed`.
    static std::vector<OpenAirfield> Read(const std::string& directory, const AirportTable& airports,
                                          const std::vector<const OpenAirport*>& selection, Progress& progress,
                                          MalformedLines& malformed);
};
