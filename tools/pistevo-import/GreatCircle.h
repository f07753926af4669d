#pragma once
// Distances on the Earth's surface, taken as a sphere of the mean radius.

struct GeoPoint {
    double latitude = 0;   // degrees, north positive
    double longitude = 0;  // degrees, east positive
};

namespace GreatCircle {

constexpr double kKilometresPerNauticalMile = 1.852;
constexpr double kKilometresPerStatuteMile = 1.609344;

// The great-circle distance between two points, in kilometres (haversine).
double Kilometres(GeoPoint from, GeoPoint to);

}  // namespace GreatCircle
