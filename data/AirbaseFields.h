#pragma once
// The field elements of an "Airbase", in the order a file must hold them,
// each with the record's text it fills: one table for the loader, the
// check's warnings and the importer.

#include <array>
#include <string>

#include "data/AirbaseInfo.h"

struct AirbaseField {
    const char* name;
    std::string AirbaseInfo::*text;
};

inline constexpr std::array<AirbaseField, 15> kAirbaseFields = {{
    {"number", &AirbaseInfo::number},
    {"name", &AirbaseInfo::name},
    {"icao", &AirbaseInfo::icao},
    {"lati", &AirbaseInfo::lati},
    {"longi", &AirbaseInfo::longi},
    {"tower", &AirbaseInfo::tower},
    {"tacan", &AirbaseInfo::tacan},
    {"ils", &AirbaseInfo::ils},
    {"ils2", &AirbaseInfo::ils2},
    {"adfouter", &AirbaseInfo::adfouter},
    {"adfinner", &AirbaseInfo::adfinner},
    {"runway", &AirbaseInfo::runway},
    {"runway2", &AirbaseInfo::runway2},
    {"elevation", &AirbaseInfo::elevation},
    {"notes", &AirbaseInfo::notes},
}};
