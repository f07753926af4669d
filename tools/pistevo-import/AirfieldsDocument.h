#pragma once
// The airfields file an import writes: a new one, or the user's own with the
// imported airfields merged in. Either way the text is read back through the
// applet's own loader before it is handed out, and must give exactly the
// airfields that were built; beyond the loader's limits it is refused with
// the count and a hint to narrow the selection.
//
// A merge keeps the user's file as TinyXML reads it: the declaration, the
// comments inside and around the airfields, every airfield and every
// element. An airfield of the import that the file has already (the same
// ICAO code; where the file's has none, the same ident attribute) keeps the
// user's texts: only its elements with nothing in them take the data's
// values. The others follow in the import's order. "number" is 1 to n in the
// order of the file. Each imported Airbase carries the data's ident as an
// attribute, which the applet does not read. The imported texts are UTF-8
// even in a user's file of Windows-1252: the pages read each text as UTF-8
// where it is valid UTF-8, so both kinds show right side by side.

#include <string>
#include <string_view>
#include <vector>

#include "tools/pistevo-import/AirfieldMapping.h"

class AirfieldsDocument {
public:
    // The smallest an airfield's element can be in the file; a selection of
    // more airfields than this lets into the loader's size is refused before
    // its facilities are read.
    static constexpr size_t kMinBytesPerAirfield = 256;

    static std::string Fresh(const std::vector<ImportedAirfield>& airfields);

    // `userFile` holds the bytes of a file that the loader accepts.
    static std::string Merge(std::string_view userFile, const std::vector<ImportedAirfield>& airfields);

    // The refusal of a selection of `count` airfields, beyond the applet's
    // limits.
    [[noreturn]] static void RefuseBeyondLimits(size_t count);
};
