/*
 * Reads the airport rows into one vector and then builds three hash maps from id, ident and ICAO
 * code to positions in it. The constructor does all the reading; the Find methods only look up and
 * hand out pointers into the vector, so a pointer holds only while the table lives.
 */
#include "tools/pistevo-import/AirportTable.h"

#include <charconv>
#include <cmath>

#include "tools/pistevo-import/AsciiCase.h"
#include "tools/pistevo-import/CsvFile.h"
#include "tools/pistevo-import/CsvNumber.h"
#include "tools/pistevo-import/Progress.h"

namespace {

// The end check refuses trailing characters: for "12a" the conversion stops at the "a", so the
// result is false although id may already hold 12.
bool ParseId(std::string_view text, long long& id)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

}  // namespace

AirportTable::AirportTable(const std::string& directory, Progress& progress) : path(directory + "/" + kFileName)
{
    progress.Begin(std::string("reading ") + kFileName);
    CsvFile file(path);
    // Looking the columns up first makes a missing one throw before any row is read.
    const size_t id = file.Column("id");
    const size_t ident = file.Column("ident");
    const size_t type = file.Column("type");
    const size_t name = file.Column("name");
    const size_t latitude = file.Column("latitude_deg");
    const size_t longitude = file.Column("longitude_deg");
    const size_t elevation = file.Column("elevation_ft");
    const size_t country = file.Column("iso_country");
    const size_t region = file.Column("iso_region");
    const size_t icao = file.Column("icao_code");
    file.ForEachRow([&](const CsvRow& row) {
        progress.Step();
        OpenAirport airport;
        const auto lat = CsvNumber::Parse(row[latitude]);
        const auto lon = CsvNumber::Parse(row[longitude]);
        // The limits themselves pass, so a latitude of 90 is kept and 90.1 is refused. An empty
        // elevation passes as no value, while one that is not a number refuses the row.
        if (!ParseId(row[id], airport.id) || row[ident].empty() || !lat || !lon || std::abs(*lat) > 90 ||
            std::abs(*lon) > 180 || !CsvNumber::ParseOptional(row[elevation], airport.elevationFeet)) {
            return false;
        }
        airport.ident = row[ident];
        airport.type = row[type];
        airport.name = row[name];
        airport.latitude = *lat;
        airport.longitude = *lon;
        airport.country = row[country];
        airport.region = row[region];
        airport.icao = row[icao];
        airports.push_back(std::move(airport));
        return true;
    });
    malformedLines = file.MalformedLines();
    // The maps hold positions, not pointers, and are filled once the vector is complete. emplace
    // keeps the first entry, so of two airports with the same key the earlier row is found.
    byId.reserve(airports.size());
    byIdent.reserve(airports.size());
    for (size_t i = 0; i < airports.size(); ++i) {
        byId.emplace(airports[i].id, i);
        byIdent.emplace(AsciiCase::Upper(airports[i].ident), i);
        // Without this test the airports that have no code would share the empty key.
        if (!airports[i].icao.empty()) {
            byIcao.emplace(AsciiCase::Upper(airports[i].icao), i);
        }
    }
}

const OpenAirport* AirportTable::FindCode(std::string_view code) const
{
    // An ICAO code wins over another airport's equal ident.
    const auto found = byIcao.find(AsciiCase::Upper(code));
    return found != byIcao.end() ? &airports[found->second] : FindIdent(code);
}

const OpenAirport* AirportTable::FindId(long long id) const
{
    const auto found = byId.find(id);
    return found != byId.end() ? &airports[found->second] : nullptr;
}

const OpenAirport* AirportTable::FindIdent(std::string_view ident) const
{
    const auto found = byIdent.find(AsciiCase::Upper(ident));
    return found != byIdent.end() ? &airports[found->second] : nullptr;
}
