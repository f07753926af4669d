// Feeds arbitrary bytes to the importer's CSV reading. Every input must end
// in rows or in the importer's error, never in a crash, a hang or unbounded
// memory; every row the caller sees has the header's width, and the lines of
// the rows read and of those skipped rise through the file and lie within it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/pistevo-import/CsvFile.h"
#include "tools/pistevo-import/ImportError.h"

namespace {

void Require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// The lines of the text as the reader counts them: a line feed, or a
// carriage return not followed by one, ends a line.
size_t LinesOf(const std::string& text)
{
    size_t lines = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
            ++lines;
        }
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t lines = LinesOf(bytes);
    try {
        CsvFile file("fuzz.csv", std::move(bytes));
        std::vector<size_t> seen;
        size_t width = 0;
        file.ForEachRow([&](const CsvRow& row) {
            Require(width == 0 || row.Size() == width);
            width = row.Size();
            for (size_t i = 0; i < row.Size(); ++i) {
                Require(row[i].size() <= CsvFile::kMaxFieldBytes);
            }
            seen.push_back(row.Line());
            return row.Line() % 3 != 0;  // some refused, as a caller does
        });
        const std::vector<size_t>& skipped = file.MalformedLines();
        Require(std::is_sorted(skipped.begin(), skipped.end()));
        Require(std::is_sorted(seen.begin(), seen.end()) && std::adjacent_find(seen.begin(), seen.end()) == seen.end());
        for (size_t line : seen) {
            Require(line >= 2 && line <= lines);
        }
        for (size_t line : skipped) {
            Require(line >= 2 && line <= lines);
        }
    } catch (const ImportError&) {
    }
    return 0;
}
