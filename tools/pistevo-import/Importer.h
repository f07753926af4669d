#pragma once
// One import: reads the open data of the options' folder, selects and maps
// the airfields, merges them into the user's file where asked, checks the
// result with the applet's loader and writes it. Nothing is written unless
// all of that succeeded. Malformed rows of the data are skipped and listed on
// stderr by file and line; a long import says what it is reading.

#include <iosfwd>
#include <string>

#include "tools/pistevo-import/ImportOptions.h"

class Importer {
public:
    explicit Importer(ImportOptions options);

    // 0 when the file was written; 1 with "pistevo-import: MESSAGE" on `err`
    // when not.
    int Run(std::ostream& err) const;

    // The text of the airfields file, without writing it. Throws ImportError.
    std::string Build(std::ostream& err) const;

private:
    // Where the text goes; empty for standard output.
    std::string Target() const;
    bool ReplacesTarget() const;

    ImportOptions options;
};
