/*
 * Turns the selection criteria into one ordered list of pointers to airport records. Choose first
 * resolves the ICAO codes and the centre, either of which can throw, and only then scans the table
 * for the area. Candidates are filtered, sorted and appended behind the named airfields. One
 * static table serves both TypeOfName and TypeNames, so the names accepted and the names listed
 * stay the same.
 */
#include "tools/pistevo-import/Selection.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <unordered_set>

#include "tools/pistevo-import/AirportTable.h"
#include "tools/pistevo-import/ImportError.h"

namespace {

struct TypeName {
    std::string_view name;
    std::string_view type;
};

// The array size must match the entries: a larger one would leave an empty entry that matches an
// empty name.
constexpr std::array<TypeName, 7> kTypeNames = {{
    {"large", "large_airport"},
    {"medium", "medium_airport"},
    {"small", "small_airport"},
    {"heliport", "heliport"},
    {"seaplane", "seaplane_base"},
    {"balloonport", "balloonport"},
    {"closed", "closed"},
}};

bool Contains(const std::vector<std::string>& list, std::string_view value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

std::string Joined(const std::vector<std::string>& codes)
{
    std::string text;
    for (const std::string& code : codes) {
        text += (text.empty() ? "" : ", ") + code;
    }
    return text;
}

// The named airfields, each once.
std::vector<const OpenAirport*> Named(const AirportTable& airports, const SelectionCriteria& criteria)
{
    // Missing codes are collected rather than thrown at once, so that one error lists them all.
    std::vector<std::string> missing;
    std::vector<const OpenAirport*> named;
    for (const std::string& code : criteria.icao) {
        const OpenAirport* airport = airports.FindCode(code);
        if (airport == nullptr) {
            missing.push_back(code);
        } else if (std::find(named.begin(), named.end(), airport) == named.end()) {
            // Compared by address, so two codes that find the same record add it once, at the
            // first one's place.
            named.push_back(airport);
        }
    }
    if (!missing.empty()) {
        throw ImportError(Joined(missing) + (missing.size() == 1 ? " is" : " are") + " not in " + airports.Path());
    }
    return named;
}

// An empty result means that no circle was asked for; a code that isn't found throws instead. A
// given point wins over the code.
std::optional<GeoPoint> CentreOf(const AirportTable& airports, const SelectionCriteria& criteria)
{
    if (!criteria.near) {
        return std::nullopt;
    }
    if (criteria.near->point) {
        return criteria.near->point;
    }
    const OpenAirport* centre = airports.FindCode(criteria.near->code);
    if (centre == nullptr) {
        throw ImportError("--near " + criteria.near->code + ": not in " + airports.Path());
    }
    return GeoPoint{centre->latitude, centre->longitude};
}

struct Candidate {
    const OpenAirport* airport;
    double distanceKm;
};

}  // namespace

std::vector<const OpenAirport*> Selection::Choose(const AirportTable& airports, const SelectionCriteria& criteria)
{
    std::vector<const OpenAirport*> chosen = Named(airports, criteria);
    const std::optional<GeoPoint> centre = CentreOf(airports, criteria);
    // With ICAO codes alone this is false, and the types and radius have no effect.
    const bool area = !criteria.countries.empty() || !criteria.regions.empty() || centre || criteria.icao.empty();
    if (!area) {
        return chosen;
    }
    const std::unordered_set<const OpenAirport*> named(chosen.begin(), chosen.end());
    std::vector<Candidate> candidates;
    for (const OpenAirport& airport : airports.Airports()) {
        // Empty countries or regions set no limit, but an empty types list matches nothing.
        // Skipping named airfields relies on FindCode and Airports() giving the same record
        // addresses.
        if (!Contains(criteria.types, airport.type) ||
            (!criteria.countries.empty() && !Contains(criteria.countries, airport.country)) ||
            (!criteria.regions.empty() && !Contains(criteria.regions, airport.region)) || named.contains(&airport)) {
            continue;
        }
        const double distance = centre ? GreatCircle::Kilometres(*centre, {airport.latitude, airport.longitude}) : 0;
        // The limit is inclusive: radius 0 keeps only airfields exactly at the centre.
        if (!centre || distance <= criteria.radiusKm) {
            candidates.push_back({&airport, distance});
        }
    }
    // The ident settles equal distances and names, since std::sort doesn't keep the order of equal
    // elements.
    std::sort(candidates.begin(), candidates.end(), [&](const Candidate& a, const Candidate& b) {
        // Without a centre every distance is 0 and the names decide.
        return std::tie(a.distanceKm, a.airport->name, a.airport->ident) <
               std::tie(b.distanceKm, b.airport->name, b.airport->ident);
    });
    for (const Candidate& candidate : candidates) {
        chosen.push_back(candidate.airport);
    }
    return chosen;
}

// The match is exact: "seaplane" gives "seaplane_base", but "seaplane_base" itself gives
// std::nullopt.
std::optional<std::string> Selection::TypeOfName(std::string_view name)
{
    for (const TypeName& entry : kTypeNames) {
        if (entry.name == name) {
            return std::string(entry.type);
        }
    }
    return std::nullopt;
}

std::string Selection::TypeNames()
{
    std::string names;
    for (const TypeName& entry : kTypeNames) {
        names += (names.empty() ? "" : ", ") + std::string(entry.name);
    }
    return names;
}
