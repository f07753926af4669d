#pragma once
// A generated folder of open data the size of the world's: 80,000 airports
// (OurAirports' whole airports.csv, with every small strip and heliport),
// 47,000 runways, 30,000 frequencies and 11,000 navaids, in the files' real
// column layout, with the texts real files hold (quoted commas, doubled
// quotes, line breaks inside quotes, UTF-8). The same every time.

#include <string>

namespace ImportWorld {

constexpr int kAirports = 80'000;
constexpr int kRunways = 47'000;
constexpr int kFrequencies = 30'000;
constexpr int kNavaids = 11'000;

// A country of 300 airports, one of about 7,600 (every type), and the one
// that holds most of the rest.
constexpr const char* kSmallCountry = "GE";
constexpr const char* kLargeCountry = "DE";
constexpr const char* kLargestCountry = "US";

// Writes the four files into `directory`, which must exist.
void Write(const std::string& directory);

// The ICAO code of the airport at that index of airports.csv (those at a
// multiple of 5 have one).
std::string Icao(int airport);

}  // namespace ImportWorld
