#pragma once
// What the importer's tests share: the committed data folders, a scratch
// folder that takes hand-written files, and an import's result read back
// through the applet's loader.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "EmulatorProcess.h"
#include "data/AirfieldsLoader.h"
#include "tools/pistevo-import/Importer.h"

// The fifteen texts, for the failure messages.
inline void PrintTo(const AirbaseInfo& airbase, std::ostream* out)
{
    *out << "{" << airbase.number << " | " << airbase.name << " | " << airbase.icao << " | " << airbase.lati << " | "
         << airbase.longi << " | " << airbase.tower << " | " << airbase.tacan << " | " << airbase.ils << " | "
         << airbase.ils2 << " | " << airbase.adfouter << " | " << airbase.adfinner << " | " << airbase.runway << " | "
         << airbase.runway2 << " | " << airbase.elevation << " | " << airbase.notes << "}";
}

namespace import_test {

namespace fs = std::filesystem;

// Cut unchanged from the open data: thirteen airfields with everything the
// data has on them.
inline const fs::path kSample = fs::path(PISTEVO_SOURCE_DIR) / "tests/tools/pistevo-import/fixtures/sample";
// Made by hand for what the sample lacks: regions, a heliport, a closed
// field, a seaplane base, an airfield without ICAO code, a line break and
// doubled quotes in a name, columns in another order and one more.
inline const fs::path kHandmade = fs::path(PISTEVO_SOURCE_DIR) / "tests/tools/pistevo-import/fixtures/handmade";

inline void WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A scratch folder holding copies of a data folder's four files, which a
// test may then overwrite one by one.
class DataFolder {
public:
    explicit DataFolder(const fs::path& from = kSample)
    {
        for (const char* name : {"airports.csv", "runways.csv", "airport-frequencies.csv", "navaids.csv"}) {
            fs::copy_file(from / name, Path() / name);
        }
    }
    fs::path Path() const { return dir.path(); }
    void Write(const std::string& name, const std::string& text) const { WriteFile(Path() / name, text); }

private:
    emulator_test::TempDir dir;
};

inline ImportOptions OptionsFor(const fs::path& directory)
{
    ImportOptions options;
    options.directory = directory.string();
    return options;
}

// The airfields the import builds, as the applet loads them.
inline std::vector<AirbaseInfo> Imported(const ImportOptions& options, std::string* err = nullptr)
{
    std::ostringstream messages;
    const std::string text = Importer(options).Build(messages);
    if (err != nullptr) {
        *err = messages.str();
    }
    std::vector<AirbaseInfo> airfields;
    AirfieldsLoader::LoadAirfieldsFrom(text, airfields);
    return airfields;
}

inline std::vector<std::string> Icaos(const std::vector<AirbaseInfo>& airfields)
{
    std::vector<std::string> codes;
    for (const AirbaseInfo& airfield : airfields) {
        codes.push_back(airfield.icao.empty() ? "(" + airfield.name + ")" : airfield.icao);
    }
    return codes;
}

}  // namespace import_test
