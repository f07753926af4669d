#pragma once
// Every airport of airports.csv, with the lookups a selection needs: by the
// data's id and ident (which runways.csv, airport-frequencies.csv and
// navaids.csv refer to) and by ICAO code.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tools/pistevo-import/OpenRecords.h"

class Progress;

class AirportTable {
public:
    static constexpr const char* kFileName = "airports.csv";

    // Reads DIR/airports.csv. Throws ImportError when the file cannot be read
    // or lacks a column that the import reads.
    AirportTable(const std::string& directory, Progress& progress);

    const std::vector<OpenAirport>& Airports() const { return airports; }
    const std::string& Path() const { return path; }
    const std::vector<size_t>& MalformedLines() const { return malformedLines; }

    // The airport of that ICAO code, else of that ident (for an airfield
    // without ICAO code); nullptr when there is none. Codes are compared
    // without regard to case.
    const OpenAirport* FindCode(std::string_view code) const;
    const OpenAirport* FindId(long long id) const;
    const OpenAirport* FindIdent(std::string_view ident) const;

private:
    std::string path;
    std::vector<OpenAirport> airports;
    std::unordered_map<long long, size_t> byId;
    std::unordered_map<std::string, size_t> byIdent;
    std::unordered_map<std::string, size_t> byIcao;
    std::vector<size_t> malformedLines;
};
