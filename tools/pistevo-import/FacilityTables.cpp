/*
 * Collects the runways, frequencies and navaids of the selected airports. Read opens the three CSV
 * files, makes one empty airfield for each selected airport and passes over each file once. Each
 * row is first checked, then matched to an airfield through SelectedAirfields, which resolves the
 * row's reference to an airport of the table and that airport to its place in the selection. The
 * filled airfields are moved out at the end, in the order of the selection.
 */
#include "tools/pistevo-import/FacilityTables.h"

#include <charconv>
#include <unordered_map>

#include "tools/pistevo-import/AirportTable.h"
#include "tools/pistevo-import/CsvFile.h"
#include "tools/pistevo-import/CsvNumber.h"
#include "tools/pistevo-import/Progress.h"

namespace {

// The selected airfields, found by the airport a row names.
class SelectedAirfields {
public:
    // Airports are matched by address, so the selection must point into this same table; a pointer
    // to a copy of an airport would match no row. If an airport came twice, emplace would keep its
    // first position and the second entry would get no facilities.
    SelectedAirfields(const AirportTable& airports, const std::vector<const OpenAirport*>& selection)
        : airports(airports), airfields(selection.size())
    {
        for (size_t i = 0; i < selection.size(); ++i) {
            airfields[i].airport = selection[i];
            index.emplace(selection[i], i);
        }
    }

    // The airfield of the data's airport id, or of its ident where the id
    // names no airport; nullptr when that airport is not selected.
    OpenAirfield* ByReference(std::string_view id, std::string_view ident)
    {
        long long number = 0;
        const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), number);
        // An id that is empty, has trailing characters or is out of range counts as naming no
        // airport, and the ident decides. An id that does name one wins, even if the ident says
        // otherwise.
        const OpenAirport* airport =
            error == std::errc() && end == id.data() + id.size() ? airports.FindId(number) : nullptr;
        return Selected(airport != nullptr ? airport : airports.FindIdent(ident));
    }

    OpenAirfield* ByIdent(std::string_view ident)
    {
        return ident.empty() ? nullptr : Selected(airports.FindIdent(ident));
    }

    // Empties the object, so it must be the last call: the index would still hold positions in a
    // vector that has been moved from.
    std::vector<OpenAirfield> Take() { return std::move(airfields); }

private:
    OpenAirfield* Selected(const OpenAirport* airport)
    {
        const auto found = index.find(airport);
        // The vector gets its full size in the constructor and does not grow, so this pointer
        // stays good until Take.
        return found != index.end() ? &airfields[found->second] : nullptr;
    }

    const AirportTable& airports;
    std::vector<OpenAirfield> airfields;
    std::unordered_map<const OpenAirport*, size_t> index;
};

void ReadRunways(CsvFile& file, SelectedAirfields& selected, Progress& progress)
{
    const size_t reference = file.Column("airport_ref");
    const size_t ident = file.Column("airport_ident");
    const size_t length = file.Column("length_ft");
    const size_t surface = file.Column("surface");
    const size_t closed = file.Column("closed");
    const size_t lowEnd = file.Column("le_ident");
    const size_t highEnd = file.Column("he_ident");
    file.ForEachRow([&](const CsvRow& row) {
        progress.Step();
        OpenRunway runway;
        const std::string_view closedText = row[closed];
        // The check comes before the lookup, so a bad row is reported even when its airport is not
        // selected. An empty length is accepted and stays without a value.
        if (!CsvNumber::ParseOptional(row[length], runway.lengthFeet) ||
            !(closedText.empty() || closedText == "0" || closedText == "1")) {
            return false;
        }
        if (OpenAirfield* airfield = selected.ByReference(row[reference], row[ident])) {
            runway.surface = row[surface];
            // An empty field counts as open, like "0".
            runway.closed = closedText == "1";
            runway.lowEnd = row[lowEnd];
            runway.highEnd = row[highEnd];
            airfield->runways.push_back(std::move(runway));
        }
        // A row of an airport outside the selection is well formed, merely not wanted; returning
        // false would list its line as malformed.
        return true;
    });
}

void ReadFrequencies(CsvFile& file, SelectedAirfields& selected, Progress& progress)
{
    const size_t reference = file.Column("airport_ref");
    const size_t ident = file.Column("airport_ident");
    const size_t type = file.Column("type");
    const size_t description = file.Column("description");
    const size_t megahertz = file.Column("frequency_mhz");
    file.ForEachRow([&](const CsvRow& row) {
        progress.Step();
        std::optional<double> value;
        if (!CsvNumber::ParseOptional(row[megahertz], value)) {
            return false;
        }
        OpenAirfield* airfield = selected.ByReference(row[reference], row[ident]);
        // A row with an empty frequency is skipped without being called malformed, since there is
        // no value to store.
        if (airfield != nullptr && value) {
            airfield->frequencies.push_back({std::string(row[type]), std::string(row[description]), *value});
        }
        return true;
    });
}

void ReadNavaids(CsvFile& file, SelectedAirfields& selected, Progress& progress)
{
    const size_t ident = file.Column("ident");
    const size_t type = file.Column("type");
    const size_t kilohertz = file.Column("frequency_khz");
    const size_t latitude = file.Column("latitude_deg");
    const size_t longitude = file.Column("longitude_deg");
    const size_t channel = file.Column("dme_channel");
    const size_t associated = file.Column("associated_airport");
    file.ForEachRow([&](const CsvRow& row) {
        progress.Step();
        OpenNavaid navaid;
        // Each of the three numbers may be empty and then stays without a value; only text that is
        // not a number refuses the row.
        if (!CsvNumber::ParseOptional(row[kilohertz], navaid.kilohertz) ||
            !CsvNumber::ParseOptional(row[latitude], navaid.latitude) ||
            !CsvNumber::ParseOptional(row[longitude], navaid.longitude)) {
            return false;
        }
        // Navaid rows are matched by ident alone, and one with no associated airport is passed
        // over.
        if (OpenAirfield* airfield = selected.ByIdent(row[associated])) {
            navaid.ident = row[ident];
            navaid.type = row[type];
            navaid.dmeChannel = row[channel];
            airfield->navaids.push_back(std::move(navaid));
        }
        return true;
    });
}

}  // namespace

std::vector<OpenAirfield> FacilityTables::Read(const std::string& directory, const AirportTable& airports,
                                               const std::vector<const OpenAirport*>& selection, Progress& progress,
                                               MalformedLines& malformed)
{
    // Every file is opened before any is read: a missing one is named before
    // the long part of the work.
    CsvFile runways(directory + "/" + kRunwaysFile);
    CsvFile frequencies(directory + "/" + kFrequenciesFile);
    CsvFile navaids(directory + "/" + kNavaidsFile);
    // Shared by the three readers, so what each finds adds up in the same airfields.
    SelectedAirfields selected(airports, selection);
    progress.Begin(std::string("reading ") + kRunwaysFile);
    ReadRunways(runways, selected, progress);
    progress.Begin(std::string("reading ") + kFrequenciesFile);
    ReadFrequencies(frequencies, selected, progress);
    progress.Begin(std::string("reading ") + kNavaidsFile);
    ReadNavaids(navaids, selected, progress);
    // The lines are known only after the rows have been read, so this has to follow the three
    // readers. Each file gets an entry, even with no malformed line, and entries already in the
    // list are kept.
    for (const CsvFile* file : {&runways, &frequencies, &navaids}) {
        malformed.emplace_back(file->Path(), file->MalformedLines());
    }
    return selected.Take();
}
