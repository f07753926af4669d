/*
 * Runs one import from end to end: Run settles the target and whether it may be replaced, Build
 * makes the whole text in memory, and only then is it handed to OutputFile. Build passes each
 * stage's result to the next: the selection points into the airport table, the facility tables
 * fill it out, and the mapped airfields become the document. An ImportError from any stage ends up
 * in Run, which turns it into a message and status 1.
 */
#include "tools/pistevo-import/Importer.h"

#include <sys/stat.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <utility>

#include "data/AirfieldsLoader.h"
#include "tools/pistevo-import/AirfieldsDocument.h"
#include "tools/pistevo-import/AirportTable.h"
#include "tools/pistevo-import/FacilityTables.h"
#include "tools/pistevo-import/ImportError.h"
#include "tools/pistevo-import/OutputFile.h"
#include "tools/pistevo-import/Progress.h"

namespace {

// Caps the line numbers listed for one file, so that badly damaged data does not flood stderr.
constexpr size_t kLinesNamed = 10;

void SayMalformed(const std::string& path, const std::vector<size_t>& lines, std::ostream& err)
{
    if (lines.empty()) {
        return;
    }
    err << "pistevo-import: " << path << ": " << lines.size() << " malformed row" << (lines.size() == 1 ? "" : "s")
        << " skipped, on line" << (lines.size() == 1 ? " " : "s ");
    for (size_t i = 0; i < lines.size() && i < kLinesNamed; ++i) {
        err << (i == 0 ? "" : ", ") << lines[i];
    }
    // With 12 malformed rows the first ten lines are listed, followed by "and 2 more".
    if (lines.size() > kLinesNamed) {
        err << " and " << lines.size() - kLinesNamed << " more";
    }
    err << "\n";
}

// The loader's message where the user's file does not load, located as
// `pistevo --check` says it: FILE:LINE: airfield N (ICAO): MESSAGE.
std::string LoadFailure(const std::string& path, const AirfieldsLoadError& error)
{
    // Line, airfield and reason are each optional: one that the error lacks is left out together
    // with its punctuation.
    std::string message = path + (error.Line() > 0 ? ":" + std::to_string(error.Line()) : "") + ": ";
    if (!error.Airfield().empty()) {
        message += error.Airfield() + ": ";
    }
    message += error.what();
    return message + (error.Reason().empty() ? "" : " (" + error.Reason() + ")") + "; nothing written";
}

// The user's file, once the applet's loader has accepted it.
std::string UserFile(const std::string& path)
{
    std::vector<AirbaseInfo> airfields;
    try {
        AirfieldsLoader(path).LoadAirfields(airfields);
    } catch (const AirfieldsLoadError& error) {
        throw ImportError(LoadFailure(path, error));
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The file may have changed between the check by path and the reading of its bytes. Checking
    // these very bytes makes sure that what is merged is what the loader accepted.
    airfields.clear();
    try {
        AirfieldsLoader::LoadAirfieldsFrom(bytes, airfields);
    } catch (const AirfieldsLoadError& error) {
        throw ImportError(path + ": changed while it was read; nothing written");
    }
    return bytes;
}

// Compares device and inode rather than names, so "a" and "./a", or a link and its target, count
// as one file. A path that cannot be looked up equals nothing.
bool SameFile(const std::string& first, const std::string& second)
{
    struct stat a {};
    struct stat b {};
    return stat(first.c_str(), &a) == 0 && stat(second.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

}  // namespace

Importer::Importer(ImportOptions options) : options(std::move(options)) {}

// A named -o file wins. With "-" the result is empty even when merging; without -o it is the merge
// file, which is itself empty when there is no merge.
std::string Importer::Target() const
{
    if (!options.output.empty() && options.output != "-") {
        return options.output;
    }
    return options.output.empty() ? options.merge : "";
}

// Merging in place needs no --force, and naming the merge file through -o by another path counts
// as in place. A merge into a different existing file still needs it.
bool Importer::ReplacesTarget() const
{
    return options.force || (!options.merge.empty() && SameFile(Target(), options.merge));
}

std::string Importer::Build(std::ostream& err) const
{
    // Checked before any of the open data is read, so that an unusable file is reported without a
    // long wait.
    const std::string userFile = options.merge.empty() ? "" : UserFile(options.merge);
    Progress progress(err);
    const AirportTable airports(options.directory, progress);
    // The chosen pointers refer to airports, which therefore has to outlive both the selection and
    // the airfields read from it.
    const std::vector<const OpenAirport*> selection = Selection::Choose(airports, options.selection);
    if (selection.empty()) {
        throw ImportError("no airfield of " + airports.Path() + " is in the selection; nothing written");
    }
    // The quotient is the most airfields that could fit even if each took the minimum of bytes; a
    // larger selection is turned down before the facility files are read.
    if (selection.size() > AirfieldsLoader::kMaxFileBytes / AirfieldsDocument::kMinBytesPerAirfield) {
        AirfieldsDocument::RefuseBeyondLimits(selection.size());
    }
    FacilityTables::MalformedLines malformed = {{airports.Path(), airports.MalformedLines()}};
    const std::vector<OpenAirfield> airfields =
        FacilityTables::Read(options.directory, airports, selection, progress, malformed);
    progress.Begin("writing the airfields");
    std::vector<ImportedAirfield> imported;
    imported.reserve(airfields.size());
    for (const OpenAirfield& airfield : airfields) {
        // The size before the push plus one numbers the airfields from 1.
        imported.push_back(AirfieldMapping::Map(airfield, imported.size() + 1));
    }
    // Reported only now because Read adds the facility files' lines to the list that began with
    // those of the airports.
    for (const auto& [path, lines] : malformed) {
        SayMalformed(path, lines, err);
    }
    return options.merge.empty() ? AirfieldsDocument::Fresh(imported) : AirfieldsDocument::Merge(userFile, imported);
}

int Importer::Run(std::ostream& err) const
{
    try {
        const std::string target = Target();
        const auto existing = ReplacesTarget() ? OutputFile::Existing::Replace : OutputFile::Existing::Refuse;
        struct stat status {};
        // Looks ahead so that a refusal comes before the long work. OutputFile::Write tests again,
        // since a file can appear while Build runs.
        if (!target.empty() && existing == OutputFile::Existing::Refuse && stat(target.c_str(), &status) == 0) {
            throw ImportError(target + " exists; --force replaces it, --merge adds to it");
        }
        const std::string text = Build(err);
        if (target.empty()) {
            OutputFile::WriteStandardOutput(text);
        } else {
            OutputFile::Write(target, text, existing);
            err << "pistevo-import: airfields written to " << target << "\n";
        }
        return 0;
    } catch (const ImportError& error) {
        err << "pistevo-import: " << error.what() << "\n";
        return 1;
    }
}
