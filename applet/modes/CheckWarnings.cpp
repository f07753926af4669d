#include "applet/modes/CheckWarnings.h"

#include <algorithm>
#include <ostream>
#include <utility>

CheckWarnings::CheckWarnings(std::string file) : file(std::move(file)) {}

void CheckWarnings::Warn(const std::string& kind, size_t line, const std::string& text)
{
    auto [found, added] = kinds.try_emplace(kind);
    if (added) {
        kindOrder.push_back(kind);
    }
    Kind& warnings = found->second;
    if (warnings.shown.size() < kShownPerKind) {
        warnings.shown.push_back({line, text});
    } else {
        ++warnings.more;
    }
}

void CheckWarnings::Print(std::ostream& err)
{
    struct Line {
        size_t line;
        const std::string* text;
    };
    std::vector<Line> lines;
    for (const std::string& kind : kindOrder) {
        for (const Warning& warning : kinds[kind].shown) {
            lines.push_back({warning.line, &warning.text});
        }
    }
    // Stable: warnings of one line keep the order they were given in.
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.line < b.line; });
    for (const Line& line : lines) {
        err << file << ':' << line.line << ": warning: " << *line.text << '\n';
    }
    for (const std::string& kind : kindOrder) {
        if (const size_t more = kinds[kind].more; more > 0) {
            err << file << ": warning: " << more << " more of this kind: " << kind << '\n';
        }
    }
    kindOrder.clear();
    kinds.clear();
}
