#pragma once
// Which airfields of airports.csv an import takes, and in what order.
//
// The airfields named by ICAO code come first, in the order given, whatever
// their type. The area (countries, regions, a circle round a point) with the
// types narrows the rest of the data: each criterion given must hold. Without
// an area only the named airfields are taken; without names or area, every
// airfield of the types. The area's airfields follow the named ones, nearest
// first for a circle, otherwise by name.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/pistevo-import/GreatCircle.h"
#include "tools/pistevo-import/OpenRecords.h"

class AirportTable;

struct SelectionCriteria {
    // The centre of a circle: an airfield's code, or a point.
    struct Centre {
        std::string code;
        std::optional<GeoPoint> point;
    };

    std::vector<std::string> icao{};
    std::vector<std::string> countries{};
    std::vector<std::string> regions{};
    std::optional<Centre> near{};
    double radiusKm = 0;
    // The data's type names ("small_airport"); the default is the airports
    // a pilot lands on, without heliports, seaplane bases and closed fields.
    std::vector<std::string> types = {"large_airport", "medium_airport", "small_airport"};
};

class Selection {
public:
    // Throws ImportError naming every ICAO code (and a centre's code) that
    // is not in the data.
    static std::vector<const OpenAirport*> Choose(const AirportTable& airports, const SelectionCriteria& criteria);

    // The data's type for a name of the command line ("large", "heliport",
    // "seaplane", ...), or std::nullopt for an unknown name.
    static std::optional<std::string> TypeOfName(std::string_view name);
    // The names TypeOfName knows, for a usage message.
    static std::string TypeNames();
};
