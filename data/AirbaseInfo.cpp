#include "data/AirbaseInfo.h"

#include <cstddef>

namespace {

constexpr char kDegreeSign = '\xB0';

// Up to `length` bytes from `position`: empty when the text ends before
// `position`, shorter when fewer bytes remain.
std::string Piece(const std::string& text, size_t position, size_t length)
{
    return position < text.size() ? text.substr(position, length) : std::string();
}

// Both coordinate forms are degrees, then two bytes each of minutes and
// seconds, then the hemisphere; only the width of the degrees differs.
std::string FormatCoordinate(const std::string& compact, size_t degreeWidth)
{
    const std::string hemisphere = Piece(compact, degreeWidth + 4, 1);
    const std::string seconds = Piece(compact, degreeWidth + 2, 2);
    const std::string minutes = Piece(compact, degreeWidth, 2);
    const std::string degrees = Piece(compact, 0, degreeWidth);
    return degrees + kDegreeSign + minutes + "'" + seconds + "''" + hemisphere;
}

}  // namespace

std::string AirbaseInfo::FormatNumberAndName() const
{
    return number + "." + name;
}

std::string AirbaseInfo::FormatLatitude() const
{
    return FormatCoordinate(lati, 2);
}

std::string AirbaseInfo::FormatLongitude() const
{
    return FormatCoordinate(longi, 3);
}

std::string AirbaseInfo::FormatIlsPair() const
{
    return ils + "    " + ils2;
}

std::string AirbaseInfo::FormatElevation() const
{
    return "Elev: " + elevation + " ft";
}
