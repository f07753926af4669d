#pragma once
// One airfield: the fifteen texts of an "Airbase" element of the airfields file,
// as the parser delivered them, and the formatting the LCD pages show them with.
// Texts are narrow byte strings; positions and lengths count bytes.

#include <string>

class AirbaseInfo {
public:
    std::string number;
    std::string name;
    std::string icao;
    std::string lati;   // compact latitude, DDMMSSH
    std::string longi;  // compact longitude, DDDMMSSH
    std::string tower;
    std::string tacan;
    std::string ils;
    std::string ils2;
    std::string adfouter;
    std::string adfinner;
    std::string runway;
    std::string runway2;
    std::string elevation;
    std::string notes;

    std::string FormatNumberAndName() const;
    // Degrees, the degree sign (byte 0xB0 of Windows-1252), minutes, "'",
    // seconds, "''" and the hemisphere letter, cut out of the compact form by
    // byte position. A text too short for some piece gives that piece empty.
    std::string FormatLatitude() const;
    std::string FormatLongitude() const;
    std::string FormatIlsPair() const;
    std::string FormatElevation() const;

    std::string GetIcao() const { return icao; }
    std::string GetTower() const { return tower; }
    std::string GetTacan() const { return tacan; }
    std::string GetIls2() const { return ils2; }
    std::string GetAdfOuter() const { return adfouter; }
    std::string GetAdfInner() const { return adfinner; }
    std::string GetRunway() const { return runway; }
    std::string GetRunway2() const { return runway2; }
    std::string GetNotes() const { return notes; }

    bool operator==(const AirbaseInfo&) const = default;
};
