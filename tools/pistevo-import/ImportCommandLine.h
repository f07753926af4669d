#pragma once
// pistevo-import's command line: the data's folder, the selection and where
// the file goes.

#include <optional>
#include <string>

#include "tools/pistevo-import/ImportOptions.h"

class ImportCommandLine {
public:
    static constexpr int kExitSuccess = 0;
    static constexpr int kExitUsage = 2;

    // The options, or std::nullopt after --help or --version (said on stdout)
    // or a usage error (said on stderr); ExitStatus() then says how to end.
    std::optional<ImportOptions> Parse(int argc, const char* const argv[]);
    int ExitStatus() const { return exitStatus; }

    // "100nm", "150km", "60mi" in kilometres; std::nullopt for anything else.
    static std::optional<double> RadiusKm(const std::string& text);
    // "LAT,LON" in decimal degrees, or an airfield's code.
    static std::optional<SelectionCriteria::Centre> Centre(const std::string& text);

private:
    std::optional<ImportOptions> UsageError(const std::string& message);

    int exitStatus = kExitSuccess;
};
