#pragma once
// One airfield of the open data as the fifteen texts of an Airbase element.
// What the data lacks stays empty; nothing is made up. The rules, field by
// field, are the table in the README's section on the importer.

#include <cstddef>
#include <string>

#include "data/AirbaseInfo.h"
#include "tools/pistevo-import/OpenRecords.h"

// An airfield as the import writes it, with the data's ident, by which a
// later merge finds it again where it has no ICAO code.
struct ImportedAirfield {
    std::string ident;
    AirbaseInfo airbase;
};

class AirfieldMapping {
public:
    // Longer texts are cut, before a character that would not fit whole: a
    // name stays within what the pages show on one line, the notes within
    // some seconds of the scrolling band.
    static constexpr size_t kMaxNameBytes = 120;
    static constexpr size_t kMaxNotesBytes = 160;

    static ImportedAirfield Map(const OpenAirfield& airfield, size_t number);
};
