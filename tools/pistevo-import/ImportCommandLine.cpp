/*
 * Turns the program's arguments into ImportOptions in two passes: CLI11 checks the syntax and
 * fills plain strings, then Parse converts those into codes, a centre, kilometres and types. A
 * value that fails the second pass goes through UsageError, which prints the reason, sets the exit
 * status and yields the empty result that Parse returns. The static converters keep no state and
 * answer a bad text with std::nullopt, leaving the message to Parse.
 */
#include "tools/pistevo-import/ImportCommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <iostream>
#include <regex>

#include "tools/pistevo-import/AsciiCase.h"
#include "tools/pistevo-import/CsvNumber.h"

#ifndef PISTEVO_VERSION
#error "PISTEVO_VERSION comes from the build"
#endif

namespace {

constexpr const char* kDescription =
    "Writes an airfields file for Pistevo from OurAirports' open data: DIR holds airports.csv, runways.csv, "
    "airport-frequencies.csv and navaids.csv. The airfields named by --icao come first, in their order; the "
    "others of the area (--country, --region, --near with --radius) and of the types follow, nearest first "
    "for --near, otherwise by name.";

std::string Trimmed(std::string text)
{
    // Takes an unsigned char because std::isspace is undefined for the negative values that a
    // plain char of a UTF-8 text can have.
    const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), space));
    // The base() of the reverse search points just past the last character that is not a space. A
    // blank text is already empty here, so nothing more is erased.
    text.erase(std::find_if_not(text.rbegin(), text.rend(), space).base(), text.end());
    return text;
}

// The comma-separated items of the given options' values, upper-cased.
std::vector<std::string> Codes(const std::vector<std::string>& values)
{
    std::vector<std::string> codes;
    for (const std::string& value : values) {
        size_t start = 0;
        // The bound is inclusive so that a trailing comma ends cleanly: "ge, am," has 7
        // characters, and the pass that starts at 7 finds an empty item, drops it and moves start
        // to 8. The result is GE and AM.
        while (start <= value.size()) {
            // Where no comma is left, find gives npos and the minimum brings it down to the end of
            // the value.
            const size_t comma = std::min(value.find(',', start), value.size());
            std::string code = AsciiCase::Upper(Trimmed(value.substr(start, comma - start)));
            if (!code.empty()) {
                codes.push_back(std::move(code));
            }
            start = comma + 1;
        }
    }
    return codes;
}

}  // namespace

std::optional<double> ImportCommandLine::RadiusKm(const std::string& text)
{
    static const std::regex kRadius(R"(\s*([0-9]+(?:\.[0-9]*)?)\s*(nm|km|mi)\s*)", std::regex::icase);
    std::smatch match;
    if (!std::regex_match(text, match, kRadius)) {
        return std::nullopt;
    }
    const double value = *CsvNumber::Parse(match[1].str());
    // The pattern ignores case, so the unit is lower-cased before it is compared: "100NM" takes
    // the nautical branch and gives 100 * 1.852 = 185.2 km.
    const std::string unit = AsciiCase::Lower(match[2].str());
    const double km = unit == "nm"   ? value * GreatCircle::kKilometresPerNauticalMile
                      : unit == "mi" ? value * GreatCircle::kKilometresPerStatuteMile
                                     : value;
    // A radius of zero matches the pattern but is refused like any other text that is not a
    // distance.
    return km > 0 ? std::optional(km) : std::nullopt;
}

std::optional<SelectionCriteria::Centre> ImportCommandLine::Centre(const std::string& text)
{
    // The comma alone decides the form: with one, both halves must be numbers, and there is no
    // falling back to a code.
    const size_t comma = text.find(',');
    if (comma == std::string::npos) {
        const std::string code = Trimmed(text);
        return code.empty() ? std::nullopt : std::optional(SelectionCriteria::Centre{code, std::nullopt});
    }
    const auto latitude = CsvNumber::Parse(Trimmed(text.substr(0, comma)));
    const auto longitude = CsvNumber::Parse(Trimmed(text.substr(comma + 1)));
    // Bounds are inclusive, so the poles and the 180th meridian pass, while "95,10" is refused for
    // its latitude.
    if (!latitude || !longitude || std::fabs(*latitude) > 90 || std::fabs(*longitude) > 180) {
        return std::nullopt;
    }
    // Just one of the two members is filled: here the point with an empty code, above the code
    // without a point.
    return SelectionCriteria::Centre{"", GeoPoint{*latitude, *longitude}};
}

// Returns the empty optional itself so that Parse can report and leave in one statement.
std::optional<ImportOptions> ImportCommandLine::UsageError(const std::string& message)
{
    std::cerr << "pistevo-import: " << message << "\nRun with --help for more information.\n";
    exitStatus = kExitUsage;
    return std::nullopt;
}

std::optional<ImportOptions> ImportCommandLine::Parse(int argc, const char* const argv[])
{
    CLI::App app(kDescription, "pistevo-import");
    app.set_version_flag("--version", std::string("pistevo-import ") + PISTEVO_VERSION);
    ImportOptions options;
    std::vector<std::string> icao, countries, regions, types;
    std::string near, radius;
    app.add_option("DIR", options.directory, "The folder of OurAirports' CSV files")->required();
    app.add_option("--icao", icao,
                   "The airfields of these ICAO codes (or, for one without, the data's ident), in this order: "
                   "departure, destination, alternates; whatever their type")
        ->type_name("CODE,...");
    app.add_option("--country", countries, "The airfields of these countries (ISO codes: GE, AM)")->type_name("CC,...");
    app.add_option("--region", regions, "The airfields of these regions (ISO codes: GE-AJ)")->type_name("REGION,...");
    CLI::Option* nearOption =
        app.add_option("--near", near, "The airfields within --radius of this airfield or point, nearest first")
            ->type_name("ICAO|LAT,LON");
    CLI::Option* radiusOption =
        app.add_option("--radius", radius, "The radius of --near, in nautical miles, kilometres or statute miles")
            ->type_name("Nnm|Nkm|Nmi");
    // The two options require each other, so one alone already fails in app.parse. That is why the
    // check of the values below looks at nearOption only.
    nearOption->needs(radiusOption);
    radiusOption->needs(nearOption);
    app.add_option("--type", types,
                   "The kinds of airfield of the area: large, medium, small (the default), heliport, seaplane, "
                   "balloonport, closed")
        ->type_name("TYPE,...");
    app.add_option("-o,--output", options.output,
                   "Write the airfields file here (- or none: standard output; with --merge, that file)")
        ->type_name("FILE");
    app.add_option("--merge", options.merge,
                   "Merge into this airfields file: its airfields and texts are kept, the new airfields added; "
                   "written in place (the old one kept as FILE.bak) unless -o names another file")
        ->type_name("FILE");
    app.add_flag("--force", options.force, "Replace the output file when it exists (the old one kept as FILE.bak)");
    app.footer(
        "Exit status: 0 when the file was written, 1 when not (the reason on stderr), 2 for a usage error. "
        "Malformed rows of the data are skipped and listed on stderr by line.");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // CLI11 throws for --help and --version too. Its exit() prints the text and returns 0 for
        // those two; its various codes for real errors are all folded into kExitUsage.
        exitStatus = app.exit(error) == 0 ? kExitSuccess : kExitUsage;
        return std::nullopt;
    }

    SelectionCriteria& selection = options.selection;
    selection.icao = Codes(icao);
    selection.countries = Codes(countries);
    selection.regions = Codes(regions);
    // A value such as "," leaves no code after splitting. Without this check the run would go on
    // as if --icao had not been given.
    if (!icao.empty() && selection.icao.empty()) {
        return UsageError("--icao names no airfield");
    }
    // Counts the option rather than testing the string, so an explicitly empty --near is refused
    // by Centre instead of being ignored.
    if (nearOption->count() > 0) {
        const auto centre = Centre(near);
        const auto km = RadiusKm(radius);
        if (!centre) {
            return UsageError("--near " + near + ": neither an airfield's code nor LAT,LON in degrees");
        }
        if (!km) {
            return UsageError("--radius " + radius + ": not a distance such as 100nm, 150km or 60mi");
        }
        selection.near = centre;
        selection.radiusKm = *km;
    }
    if (!types.empty()) {
        // The criteria start out with a default type; types that are named replace it rather than
        // add to it.
        selection.types.clear();
        for (const std::string& code : Codes(types)) {
            // Codes upper-cases its items for the ICAO and ISO codes, whereas types are looked up,
            // and shown in the message, in lower case.
            const std::string name = AsciiCase::Lower(code);
            const auto type = Selection::TypeOfName(name);
            if (!type) {
                return UsageError("--type " + name + ": not one of " + Selection::TypeNames());
            }
            selection.types.push_back(*type);
        }
    }
    // An empty string in these options means "not given" further on, so an empty name typed by the
    // user has to be caught here, while the count can still tell the two apart.
    for (const auto& [option, value] : {std::pair{"--output", &options.output}, std::pair{"--merge", &options.merge}}) {
        if (app.count(option) > 0 && value->empty()) {
            return UsageError(std::string(option) + ": the file's name is empty");
        }
    }
    return options;
}
