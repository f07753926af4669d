#pragma once
// The rows of the open data that an import uses, with only the columns it
// reads. Texts are the files' UTF-8; a number the data leaves empty is
// std::nullopt.

#include <optional>
#include <string>
#include <vector>

struct OpenAirport {
    long long id = 0;
    std::string ident;  // the data's own code: the ICAO code, or a local one
    std::string type;   // "large_airport", "heliport", "closed", ...
    std::string name;
    double latitude = 0;
    double longitude = 0;
    std::optional<double> elevationFeet;
    std::string country;  // ISO 3166-1 alpha-2
    std::string region;   // ISO 3166-2
    std::string icao;     // empty where the airfield has no ICAO code
};

struct OpenRunway {
    std::optional<double> lengthFeet;
    std::string surface;
    bool closed = false;
    std::string lowEnd;   // "13", "04L", "H1"
    std::string highEnd;  // "31", "22R", or empty
};

struct OpenFrequency {
    std::string type;         // "TWR", "ATIS", "ILS RWY14", ...
    std::string description;  // free text
    double megahertz = 0;
};

struct OpenNavaid {
    std::string ident;
    std::string type;  // "NDB", "VORTAC", "TACAN", ...
    std::optional<double> kilohertz;
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::string dmeChannel;  // "083X"
};

// One airfield of a selection with everything the data says about it, each
// list in file order.
struct OpenAirfield {
    const OpenAirport* airport = nullptr;
    std::vector<OpenRunway> runways;
    std::vector<OpenFrequency> frequencies;
    std::vector<OpenNavaid> navaids;
};
