#pragma once
// Finds the airfield a ShowRequest names in the list: the first whose
// "number" field is that number (leading zeros aside), and where none is, the
// first whose ICAO code is those digits; the first of that ICAO code (see
// IcaoCode); or the one nearest to a position along the great circle, among
// those whose "lati" and "longi" are coordinates (DDMMSSH and DDDMMSSH).

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "applet/modes/ShowRequest.h"
#include "data/AirbaseInfo.h"

class AirfieldFinder {
public:
    struct Found {
        std::optional<size_t> index;
        std::string why;  // when nothing was found, in the user's words
    };

    static Found Find(const ShowRequest& request, const std::vector<AirbaseInfo>& airbases);

    // A compact coordinate in degrees, north and east positive; nothing for a
    // text that is not one (`degreeDigits` 2 for DDMMSSH, 3 for DDDMMSSH).
    static std::optional<double> Coordinate(const std::string& compact, size_t degreeDigits);

    // Along the great circle between two positions, in kilometres.
    static double DistanceKm(double latitude1, double longitude1, double latitude2, double longitude2);

private:
    static std::optional<size_t> ByNumber(const std::string& digits, const std::vector<AirbaseInfo>& airbases);
    static std::optional<size_t> ByCode(const std::string& code, const std::vector<AirbaseInfo>& airbases);
    static std::optional<size_t> Nearest(double latitude, double longitude, const std::vector<AirbaseInfo>& airbases);
};
