/*
 * Works in radians from points given in degrees, applying the haversine formula and scaling the
 * resulting angle by the mean Earth radius.
 */
#include "tools/pistevo-import/GreatCircle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kEarthRadiusKm = 6371.0088;

double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180;
}

}  // namespace

double GreatCircle::Kilometres(GeoPoint from, GeoPoint to)
{
    const double halfLatitude = std::sin(Radians(to.latitude - from.latitude) / 2);
    const double halfLongitude = std::sin(Radians(to.longitude - from.longitude) / 2);
    const double h = halfLatitude * halfLatitude +
                     std::cos(Radians(from.latitude)) * std::cos(Radians(to.latitude)) * halfLongitude * halfLongitude;
    // Rounding can lift h just above 1 for points on opposite sides of the Earth, where asin would
    // return NaN.
    return 2 * kEarthRadiusKm * std::asin(std::sqrt(std::clamp(h, 0.0, 1.0)));
}
