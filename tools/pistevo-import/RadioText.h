#pragma once
// How the import writes the open data's numbers into the airfields file's
// texts: frequencies, TACAN channels, ILS runways, coordinates, lengths.

#include <optional>
#include <string>
#include <string_view>

namespace RadioText {

// MHz with two decimals, three where the third is not 0: 118.1 is "118.10",
// 118.275 "118.275".
std::string Megahertz(double megahertz);

// kHz as a whole number, with one decimal where the data has one: "430",
// "415.5".
std::string Kilohertz(double kilohertz);

// A DME channel without its leading zeros: "083X" is "83X"; empty when the
// text is no channel (1 to 3 digits and X or Y).
std::string TacanChannel(std::string_view channel);

// Whether a frequency's type or description names an ILS or a localizer
// ("ILS", "ILS RWY14", "RWY 13 ILS", "LOC 19", "LOC/DME"), not merely a word
// that begins the same ("Local", "Lockheed").
bool NamesIls(std::string_view text);

// The runway an ILS text names ("ILS RWY14" 14, "RWY 13 ILS" 13, "LOC 19"
// 19, "RWY 10L - IUC" 10L), or std::nullopt.
std::optional<std::string> IlsRunway(std::string_view text);

// Degrees as DDMMSSH (latitude, two digits of degrees) or DDDMMSSH
// (longitude, three), rounded to the nearest second.
std::string Latitude(double degrees);
std::string Longitude(double degrees);

// Feet as whole metres ("2400m") and as whole feet ("1624").
std::string Metres(double feet);
std::string Feet(double feet);

}  // namespace RadioText
