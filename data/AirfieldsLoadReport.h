#pragma once
// Where the airfields of a load stand in the file, for what tells the user
// about them: the line of each "Airbase" element and of each of its fifteen
// fields, one entry per record the load appended, in the same order; and what
// the load let pass that the user may want to mend. Lines count from 1, as
// editors do.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

struct AirfieldsLoadReport {
    struct AirbaseLines {
        size_t airbase = 0;
        std::array<size_t, 15> fields{};  // in the order of the fields
    };

    std::vector<AirbaseLines> airbases;
    // The lines holding an '&' that starts neither a character reference
    // nor a named entity ("Airport & Co"), each once. Such an '&' is read as
    // itself, but it makes the file one that other XML tools refuse.
    std::vector<size_t> bareAmpersands;

    // How a message names an airfield: "airfield 4" (its place in the list,
    // from 1) and, where it has one, its ICAO code: "airfield 4 (UGSB)". The
    // code is cut short and its control characters replaced, so that no
    // file can make a message run on or break its line.
    static std::string AirfieldName(size_t position, const std::string& icao);
};
