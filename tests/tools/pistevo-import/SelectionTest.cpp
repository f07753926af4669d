// Which airfields an import takes, and in what order.

#include <gtest/gtest.h>

#include <sstream>

#include "ImportFixture.h"
#include "tools/pistevo-import/AirportTable.h"
#include "tools/pistevo-import/ImportCommandLine.h"
#include "tools/pistevo-import/ImportError.h"
#include "tools/pistevo-import/Progress.h"
#include "tools/pistevo-import/Selection.h"

namespace {

using import_test::kHandmade;
using import_test::kSample;

// Runs the whole path from the airport files in the directory to the choice and returns only the
// idents, in the order chosen. They are copied out as strings because the table is destroyed on
// return. Progress output goes into a stream that nobody reads, which keeps the test log quiet.
std::vector<std::string> Chosen(const std::filesystem::path& directory, const SelectionCriteria& criteria)
{
    std::ostringstream err;
    Progress progress(err);
    const AirportTable airports(directory.string(), progress);
    std::vector<std::string> idents;
    for (const OpenAirport* airport : Selection::Choose(airports, criteria)) {
        idents.push_back(airport->ident);
    }
    return idents;
}

// Uses the command line's own parser, so a case can write its centre as an ident such as XGAA or
// as a point such as 42.0,43.0. The text must parse, since the result is dereferenced unchecked.
SelectionCriteria::Centre Near(const std::string& text)
{
    return *ImportCommandLine::Centre(text);
}

using Idents = std::vector<std::string>;

// Each expected list checks order as well as membership. Without a centre the area's airfields
// come by name, so XGLL follows GE-0001; with XGAA as centre they come by distance, so the same
// region gives XGLL first. That case also shows that circle and region both have to match: XGAA
// itself lies outside GE-IM and is left out.
TEST(SelectionTest, NamesAreaAndTypeChooseTheAirfieldsInTheirOrder)
{
    const struct {
        const char* what;
        // Fields that a case leaves out keep their defaults. Naming types replaces the default set
        // rather than adding to it, so the circle with heliports has to name the small and medium
        // airports again.
        SelectionCriteria criteria;
        Idents idents;
    } cases[] = {
        {"nothing given: every landable airfield, by name", {}, {"XGAA", "XGBB", "GE-0001", "XGLL", "XAMM"}},
        {"a country", {.countries = {"GE"}}, {"XGAA", "XGBB", "GE-0001", "XGLL"}},
        {"a region", {.regions = {"GE-AJ"}}, {"XGAA", "XGBB"}},
        {"two regions", {.regions = {"GE-IM", "AM-SH"}}, {"GE-0001", "XGLL", "XAMM"}},
        {"heliports and closed fields only when named",
         {.regions = {"GE-AJ"}, .types = {"heliport", "closed"}},
         {"XGHH", "XGCC"}},
        {"seaplane bases", {.types = {"seaplane_base"}}, {"XGSS"}},
        {"ICAO codes in the order given, whatever their type, each once",
         {.icao = {"XGHH", "XAMM", "XGAA", "XGHH"}},
         {"XGHH", "XAMM", "XGAA"}},
        {"an airfield without ICAO code by its ident", {.icao = {"GE-0001"}}, {"GE-0001"}},
        {"codes of any case", {.icao = {"xgaa"}}, {"XGAA"}},
        {"named airfields first, then the area's",
         {.icao = {"XAMM", "XGLL"}, .regions = {"GE-IM"}},
         {"XAMM", "XGLL", "GE-0001"}},
        {"around an airfield, nearest first", {.near = Near("XGAA"), .radiusKm = 30}, {"XGAA", "XGBB"}},
        {"around an airfield, with heliports",
         {.near = Near("XGAA"), .radiusKm = 30, .types = {"heliport", "small_airport", "medium_airport"}},
         {"XGAA", "XGHH", "XGBB"}},
        {"around a point", {.near = Near("42.0,43.0"), .radiusKm = 10 * 1.852}, {"GE-0001"}},
        {"a circle and a region together",
         {.regions = {"GE-IM"}, .near = Near("XGAA"), .radiusKm = 200},
         {"XGLL", "GE-0001"}},
        {"an area holding nothing", {.countries = {"ZZ"}}, {}},
    };
    for (const auto& c : cases) {
        // The description is printed on a mismatch, as the loop itself gives no hint which case
        // failed.
        EXPECT_EQ(Chosen(kHandmade, c.criteria), c.idents) << c.what;
    }
}

TEST(SelectionTest, TheRealSampleByCodesAndCountry)
{
    EXPECT_EQ(Chosen(kSample, {.icao = {"UGSB", "UGKO", "UGTB"}}), (Idents{"UGSB", "UGKO", "UGTB"}));
    EXPECT_EQ(Chosen(kSample, {.countries = {"GE"}}), (Idents{"UGSB", "UGKO", "UGMS", "UGSS", "UGTB"}));
    // The radius is 100 * 1.852 = 185.2 km. The centre is part of its own circle and comes first
    // at distance zero; UGMS and UGTB, which the country brings in above, drop out.
    EXPECT_EQ(Chosen(kSample, {.near = Near("UGSB"), .radiusKm = 100 * 1.852}), (Idents{"UGSB", "UGKO", "UGSS"}));
}

TEST(SelectionTest, CodesThatAreNotInTheDataAreNamed)
{
    // The messages quote the path of the table, so it is built here from the same directory.
    const std::string airports = (kHandmade / "airports.csv").string();
    const struct {
        SelectionCriteria criteria;
        std::string message;
    } cases[] = {
        {{.icao = {"XGZZ", "XGAA", "XGYY"}}, "XGZZ, XGYY are not in " + airports},
        {{.icao = {"UGSB"}}, "UGSB is not in " + airports},
        {{.near = Near("XGZZ"), .radiusKm = 10}, "--near XGZZ: not in " + airports},
    };
    for (const auto& c : cases) {
        try {
            // The result is dropped because only the exception matters; getting past this call is
            // the failure.
            Chosen(kHandmade, c.criteria);
            ADD_FAILURE() << c.message << ": no error";
        } catch (const ImportError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

}  // namespace
