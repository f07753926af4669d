/*
 * Computes the four CSV files from row numbers alone: an airport's type, country, ident, name and
 * position each follow from its index, with no random source and no table kept. The runway,
 * frequency and navaid writers choose an index through AirportOf and call the same functions
 * again, so their rows agree with the airport's own row. This holds only while those functions
 * depend on nothing but their arguments, and while runways and frequencies refer to an airport by
 * index + 1, the id WriteAirports gives it.
 */
#include "ImportWorld.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace {

// A run of consecutive airport indexes. The position is the centre its airports are spread round;
// a count of 0 takes every index left.
struct Country {
    const char* code;
    int airports;
    double latitude;
    double longitude;
};

// The order sets the ranges: GE has 0 to 299, DE 300 to 7,899, FR 7,900 to 11,899, and US
// everything from 28,400. The entry with 0 must stay last, because CountryOf stops there.
constexpr Country kCountries[] = {
    {"GE", 300, 42.0, 43.5},     {"DE", 7'600, 51.0, 10.0},   {"FR", 4'000, 46.5, 2.5},
    {"BR", 5'000, -12.0, -50.0}, {"CA", 6'000, 55.0, -100.0}, {"AU", 3'000, -25.0, 135.0},
    {"RU", 2'500, 58.0, 60.0},   {"US", 0, 39.0, -98.0},  // the rest
};

// TypeOf picks by position, so a change of order here changes the proportions.
constexpr const char* kTypes[] = {"small_airport", "medium_airport", "large_airport", "heliport",
                                  "seaplane_base", "balloonport",    "closed"};

// The type of every airport, in the world's proportions.
const char* TypeOf(int airport)
{
    // The last two digits decide, against cumulative bounds: of each hundred airports 45 are
    // small, 6 medium, 1 large, 28 heliports, 2 seaplane bases, 1 a balloonport and 17 closed.
    // Airport 79,995 gives 95, so it is closed.
    const int share = airport % 100;
    return share < 45   ? kTypes[0]
           : share < 51 ? kTypes[1]
           : share < 52 ? kTypes[2]
           : share < 80 ? kTypes[3]
           : share < 82 ? kTypes[4]
           : share < 83 ? kTypes[5]
                        : kTypes[6];
}

const Country& CountryOf(int airport)
{
    int first = 0;
    for (const Country& country : kCountries) {
        if (country.airports == 0 || airport < first + country.airports) {
            return country;
        }
        // Airport 8,000 passes GE and DE, which brings `first` to 7,900, and then falls in FR,
        // below 11,900.
        first += country.airports;
    }
    return kCountries[std::size(kCountries) - 1];
}

std::string Ident(int airport)
{
    // Four base-26 digits, the last letter least significant: 120 is 4 * 26 + 16, hence "AAEQ".
    // There are 456,976 such codes, so 80,000 airports never share one.
    std::string ident = "AAAA";
    for (int i = 3, n = airport; i >= 0; --i, n /= 26) {
        ident[static_cast<size_t>(i)] = static_cast<char>('A' + n % 26);
    }
    // Only multiples of 5 get the letters; 121 becomes "X121", whose digits keep it apart from
    // every letter code.
    return airport % 5 == 0 ? ident : "X" + std::to_string(airport);
}

// Names as real files hold them, now and then with a comma, doubled quotes,
// a letter beyond ASCII or a line break inside the quotes.
std::string Name(int airport)
{
    std::string name = "Airfield " + std::to_string(airport);
    if (airport % 7 == 0) {
        name += ", Upper Town";
    }
    // The quotes are doubled here because Quoted escapes nothing.
    if (airport % 11 == 0) {
        name += " \"\"Old\"\"";
    }
    if (airport % 13 == 0) {
        // The literal is split because "e" is a hex digit and would otherwise be read as part of
        // the \x9F escape.
        name +=
            " Z\xC3\xBCrich-Stra\xC3\x9F"
            "e";
    }
    if (airport % 97 == 0) {
        name += "\nNorth";
    }
    return name;
}

// A fixed spread of positions round the country's centre.
double Spread(int airport, int salt, double range)
{
    // Unsigned arithmetic wraps on overflow, where int would be undefined. A different salt gives
    // the same index another offset: 1 and 2 serve airports, 3 and 4 navaids.
    const unsigned mixed = static_cast<unsigned>(airport) * 2654435761u + static_cast<unsigned>(salt) * 40503u;
    // The result lies from -range/2 up to, but not including, +range/2. Airport 0 with salt 1 and
    // range 8 gives 0.40503 - 0.5, times 8, about -0.76 degrees.
    return (static_cast<double>(mixed % 100'000) / 100'000 - 0.5) * range;
}

struct Position {
    double latitude;
    double longitude;
};

Position PositionOf(int airport)
{
    const Country& country = CountryOf(airport);
    return {country.latitude + Spread(airport, 1, 8), country.longitude + Spread(airport, 2, 12)};
}

class CsvOut {
public:
    // Binary mode keeps each line end a single \n on every platform.
    explicit CsvOut(const std::string& path) : out(path, std::ios::binary)
    {
        if (!out) {
            throw std::runtime_error("cannot write " + path);
        }
    }
    void Line(const std::string& line) { out << line << '\n'; }

private:
    std::ofstream out;
};

std::string Number(double value)
{
    char text[32];
    // Eight significant digits hide the rounding noise of sums such as 118.0 + 0.025 * n; trailing
    // zeros are dropped, so 118.0 is written as 118.
    std::snprintf(text, sizeof text, "%.8g", value);
    return text;
}

std::string Quoted(const std::string& text)
{
    // Any quote inside `text` must already be doubled, as Name does.
    return "\"" + text + "\"";
}

void WriteAirports(const std::string& path)
{
    CsvOut out(path);
    out.Line(
        "\"id\",\"ident\",\"type\",\"name\",\"latitude_deg\",\"longitude_deg\",\"elevation_ft\",\"continent\","
        "\"iso_country\",\"iso_region\",\"municipality\",\"scheduled_service\",\"icao_code\",\"iata_code\","
        "\"gps_code\",\"local_code\",\"home_link\",\"wikipedia_link\",\"keywords\"");
    for (int i = 0; i < ImportWorld::kAirports; ++i) {
        const Country& country = CountryOf(i);
        const Position position = PositionOf(i);
        const std::string ident = Ident(i);
        // The same test as in Ident, so a code is always the four-letter form. It fills both
        // icao_code and gps_code; other airports get "" in each.
        const std::string icao = i % 5 == 0 ? ident : "";
        out.Line(std::to_string(i + 1) + "," + Quoted(ident) + "," + Quoted(TypeOf(i)) + "," + Quoted(Name(i)) + "," +
                 Number(position.latitude) + "," + Number(position.longitude) + "," + std::to_string(i % 3000) +
                 ",\"EU\"," + Quoted(country.code) + "," +
                 Quoted(std::string(country.code) + "-" + std::to_string(i % 16)) + "," +
                 Quoted("Town " + std::to_string(i)) + ",\"no\"," + Quoted(icao) + ",," + Quoted(icao) + ",,,,");
    }
}

// The airports that the other files name, spread over the whole list.
int AirportOf(int row, int stride)
{
    // The product passes the range of int (30,000 rows times 104,729), hence long long. The
    // strides in use share no factor with 80,000, so no airport comes twice within one file. Row
    // 11 with stride 7,919 gives 87,109, so airport 7,109.
    return static_cast<int>((static_cast<long long>(row) * stride) % ImportWorld::kAirports);
}

void WriteRunways(const std::string& path)
{
    CsvOut out(path);
    out.Line(
        "\"id\",\"airport_ref\",\"airport_ident\",\"length_ft\",\"width_ft\",\"surface\",\"lighted\",\"closed\","
        "\"le_ident\",\"le_latitude_deg\",\"le_longitude_deg\",\"le_elevation_ft\",\"le_heading_degT\","
        "\"le_displaced_threshold_ft\",\"he_ident\",\"he_latitude_deg\",\"he_longitude_deg\",\"he_elevation_ft\","
        "\"he_heading_degT\",\"he_displaced_threshold_ft\"");
    for (int r = 0; r < ImportWorld::kRunways; ++r) {
        const int airport = AirportOf(r, 7919);
        const int heading = 1 + r % 18;
        char ends[16];
        // Writes both ends with the quotes and comma between them, such as 13","31: the low end is
        // at offset 0 and the high end at 5. Headings 1 to 18 pair with 19 to 36.
        std::snprintf(ends, sizeof ends, "%02d\",\"%02d", heading, heading + 18);
        const std::string lowHigh(ends);
        const Position position = PositionOf(airport);
        out.Line(std::to_string(r + 1) + "," + std::to_string(airport + 1) + "," + Quoted(Ident(airport)) + "," +
                 std::to_string(1500 + r % 11'000) + ",100,\"ASP\",1," + (r % 23 == 0 ? "1" : "0") + ",\"" +
                 lowHigh.substr(0, 2) + "\"," + Number(position.latitude) + "," + Number(position.longitude) +
                 ",100,90,,\"" + lowHigh.substr(5, 2) + "\"," + Number(position.latitude) + "," +
                 Number(position.longitude) + ",100,270,");
    }
}

void WriteFrequencies(const std::string& path)
{
    constexpr const char* kKinds[] = {"TWR", "GND", "ATIS", "APP", "CTAF", "UNIC", "TWR", "ILS RWY 13"};
    CsvOut out(path);
    out.Line("\"id\",\"airport_ref\",\"airport_ident\",\"type\",\"description\",\"frequency_mhz\"");
    for (int f = 0; f < ImportWorld::kFrequencies; ++f) {
        const int airport = AirportOf(f, 104'729);
        const std::string kind = kKinds[f % std::size(kKinds)];
        // ILS rows run from 108.1 to 111.9 MHz, the others from 118.0 to 136.975 MHz.
        const double megahertz = kind.starts_with("ILS") ? 108.1 + (f % 39) * 0.1 : 118.0 + (f % 760) * 0.025;
        // Twelve bytes end before any doubled quote or two-byte letter that Name adds, so the cut
        // never splits one.
        out.Line(std::to_string(f + 1) + "," + std::to_string(airport + 1) + "," + Quoted(Ident(airport)) + "," +
                 Quoted(kind) + "," + Quoted(kind + ", " + Name(airport).substr(0, 12)) + "," + Number(megahertz));
    }
}

void WriteNavaids(const std::string& path)
{
    constexpr const char* kKinds[] = {"NDB", "NDB",     "NDB",   "VOR-DME", "NDB", "VORTAC",
                                      "NDB", "VOR-DME", "TACAN", "NDB",     "DME", "NDB-DME"};
    CsvOut out(path);
    out.Line(
        "\"id\",\"filename\",\"ident\",\"name\",\"type\",\"frequency_khz\",\"latitude_deg\",\"longitude_deg\","
        "\"elevation_ft\",\"iso_country\",\"dme_frequency_khz\",\"dme_channel\",\"dme_latitude_deg\","
        "\"dme_longitude_deg\",\"dme_elevation_ft\",\"slaved_variation_deg\",\"magnetic_variation_deg\","
        "\"usageType\",\"power\",\"associated_airport\"");
    for (int n = 0; n < ImportWorld::kNavaids; ++n) {
        const int airport = AirportOf(n, 15'485'863);
        const std::string kind = kKinds[n % std::size(kKinds)];
        // NDB-DME counts as a beacon too: it gets 200 to 699 kHz and an empty channel. The other
        // kinds get 108,000 to 117,950 kHz and a channel from 017X to 116X.
        const bool beacon = kind.starts_with("NDB");
        const Position position = PositionOf(airport);
        char channel[8];
        std::snprintf(channel, sizeof channel, "%03dX", 17 + n % 100);
        // Idents repeat every 900 rows, so only the id and the name tell such navaids apart. Each
        // lies within 0.05 degrees of its airport on either axis.
        out.Line(std::to_string(n + 1) + "," + Quoted("N" + std::to_string(n)) + "," +
                 Quoted("N" + std::to_string(n % 900)) + "," + Quoted("Navaid " + std::to_string(n)) + "," +
                 Quoted(kind) + "," + std::to_string(beacon ? 200 + n % 500 : 108'000 + (n % 200) * 50) + "," +
                 Number(position.latitude + Spread(n, 3, 0.1)) + "," + Number(position.longitude + Spread(n, 4, 0.1)) +
                 ",100,\"XX\",," + (beacon ? "" : Quoted(channel)) + ",,,,,3.5,\"BOTH\",\"HIGH\"," +
                 Quoted(Ident(airport)));
    }
}

}  // namespace

void ImportWorld::Write(const std::string& directory)
{
    WriteAirports(directory + "/airports.csv");
    WriteRunways(directory + "/runways.csv");
    WriteFrequencies(directory + "/airport-frequencies.csv");
    WriteNavaids(directory + "/navaids.csv");
}

std::string ImportWorld::Icao(int airport)
{
    // Rounds down to the nearest airport that has a code: 122 gives the code of 120, "AAEQ".
    return Ident(airport - airport % 5);
}
