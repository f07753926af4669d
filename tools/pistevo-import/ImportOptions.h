#pragma once
// What one run of pistevo-import is asked to do.

#include <string>

#include "tools/pistevo-import/Selection.h"

struct ImportOptions {
    std::string directory;  // holds airports.csv and the three other files
    SelectionCriteria selection;
    std::string output;  // empty or "-": standard output, unless merging
    std::string merge;   // the user's airfields file to merge into, or empty
    bool force = false;  // replace an existing output file
};
