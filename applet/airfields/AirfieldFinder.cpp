/*
 * Turns a request into an index into the caller's list, or into a sentence saying why there is
 * none. Find picks a linear search by number, code or distance from the kind of request, and a
 * number that matches no record is tried again as a code. The text searches compare normalised
 * forms, while the distance search parses both coordinates of a record and skips it if either
 * fails. No state is kept, so an index holds only for the list it was found in.
 */
#include "applet/airfields/AirfieldFinder.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "applet/airfields/IcaoCode.h"

namespace {

constexpr double kEarthRadiusKm = 6371.0;
constexpr double kPi = 3.14159265358979323846;

// The last digit stays whatever it is, so "000" becomes "0" rather than an empty text.
std::string_view WithoutLeadingZeros(std::string_view digits)
{
    while (digits.size() > 1 && digits.front() == '0') {
        digits.remove_prefix(1);
    }
    return digits;
}

bool IsDigits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

double Radians(double degrees)
{
    return degrees * kPi / 180.0;
}

}  // namespace

AirfieldFinder::Found AirfieldFinder::Find(const ShowRequest& request, const std::vector<AirbaseInfo>& airbases)
{
    // Tested first, so that an empty list gets its own reason instead of a complaint about the
    // number or code.
    if (airbases.empty()) {
        return {std::nullopt, "no airfields"};
    }
    switch (request.kind) {
    case ShowRequest::Kind::Number:
        // The condition asks whether the optional holds a value, so index 0, the first airfield,
        // counts as found.
        if (auto index = ByNumber(request.argument, airbases)) {
            return {index, {}};
        }
        if (auto index = ByCode(request.argument, airbases)) {
            return {index, {}};
        }
        return {std::nullopt, "no airfield numbered " + request.argument};
    case ShowRequest::Kind::Code:
        if (auto index = ByCode(request.argument, airbases)) {
            return {index, {}};
        }
        return {std::nullopt, "no airfield of ICAO code " + IcaoCode::Key(request.argument)};
    case ShowRequest::Kind::Position:
        if (auto index = Nearest(request.latitude, request.longitude, airbases)) {
            return {index, {}};
        }
        return {std::nullopt, "no airfield has coordinates"};
    }
    return {std::nullopt, "not a request"};
}

std::optional<size_t> AirfieldFinder::ByNumber(const std::string& digits, const std::vector<AirbaseInfo>& airbases)
{
    const std::string_view wanted = WithoutLeadingZeros(digits);
    for (size_t i = 0; i < airbases.size(); ++i) {
        const std::string key = IcaoCode::Key(airbases[i].number);  // trimmed; digits have no case
        // Compared as text, so a long number cannot overflow: "007" matches "7", while a field
        // such as "7A" fails the digit test.
        if (IsDigits(key) && WithoutLeadingZeros(key) == wanted) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<size_t> AirfieldFinder::ByCode(const std::string& code, const std::vector<AirbaseInfo>& airbases)
{
    const std::string wanted = IcaoCode::Key(code);
    for (size_t i = 0; i < airbases.size(); ++i) {
        if (IcaoCode::Key(airbases[i].icao) == wanted) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<size_t> AirfieldFinder::Nearest(double latitude, double longitude,
                                              const std::vector<AirbaseInfo>& airbases)
{
    std::optional<size_t> nearest;
    double shortest = 0;
    for (size_t i = 0; i < airbases.size(); ++i) {
        const auto lati = Coordinate(airbases[i].lati, 2);
        const auto longi = Coordinate(airbases[i].longi, 3);
        if (!lati || !longi) {
            continue;
        }
        const double distance = DistanceKm(latitude, longitude, *lati, *longi);
        // The strict comparison keeps the earlier of two equally distant airfields; shortest has
        // no meaning until nearest is set.
        if (!nearest || distance < shortest) {
            nearest = i;
            shortest = distance;
        }
    }
    return nearest;
}

std::optional<double> AirfieldFinder::Coordinate(const std::string& compact, size_t degreeDigits)
{
    const std::string text = IcaoCode::Key(compact);  // trimmed, the hemisphere in capitals
    // Length and digits are settled before std::stoi, which throws on text without a number. The
    // last character, the hemisphere, stays out of the digit test.
    if (text.size() != degreeDigits + 5 || !IsDigits(std::string_view(text).substr(0, degreeDigits + 4))) {
        return std::nullopt;
    }
    const int degrees = std::stoi(text.substr(0, degreeDigits));
    const int minutes = std::stoi(text.substr(degreeDigits, 2));
    const int seconds = std::stoi(text.substr(degreeDigits + 2, 2));
    const char hemisphere = text.back();
    const std::string_view hemispheres = degreeDigits == 2 ? "NS" : "EW";
    const int limit = degreeDigits == 2 ? 90 : 180;
    if (minutes > 59 || seconds > 59 || hemispheres.find(hemisphere) == std::string_view::npos) {
        return std::nullopt;
    }
    // "443412N" gives 44 + 34/60 + 12/3600 = 44.57. The limit applies to the sum, so "900000N"
    // passes and "900001N" does not.
    const double value = degrees + minutes / 60.0 + seconds / 3600.0;
    if (value > limit) {
        return std::nullopt;
    }
    return hemisphere == hemispheres[0] ? value : -value;
}

double AirfieldFinder::DistanceKm(double latitude1, double longitude1, double latitude2, double longitude2)
{
    // The haversine form, which stays exact for positions close together.
    const double dLatitude = Radians(latitude2 - latitude1);
    const double dLongitude = Radians(longitude2 - longitude1);
    const double a = std::pow(std::sin(dLatitude / 2), 2) + std::cos(Radians(latitude1)) *
                                                                std::cos(Radians(latitude2)) *
                                                                std::pow(std::sin(dLongitude / 2), 2);
    // Rounding can lift the root just above 1 for opposite points of the globe, where asin would
    // give NaN. One degree of latitude comes to about 111.2 km.
    return 2 * kEarthRadiusKm * std::asin(std::min(1.0, std::sqrt(a)));
}
