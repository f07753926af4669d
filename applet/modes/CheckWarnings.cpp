#include "applet/modes/CheckWarnings.h"

#include <algorithm>
#include <ostream>
#include <utility>

CheckWarnings::CheckWarnings(std::string file) : m_file(std::move(file)) {}

void CheckWarnings::Warn(const std::string& kind, size_t line, const std::string& text)
{
    auto [found, added] = m_kinds.try_emplace(kind);
    if (added) {
        m_kindOrder.push_back(kind);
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
    for (const std::string& kind : m_kindOrder) {
        for (const Warning& warning : m_kinds[kind].shown) {
            lines.push_back({warning.line, &warning.text});
        }
    }
    // Stable: warnings of one line keep the order they were given in.
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.line < b.line; });
    for (const Line& line : lines) {
        err << m_file << ':' << line.line << ": warning: " << *line.text << '\n';
    }
    for (const std::string& kind : m_kindOrder) {
        if (const size_t more = m_kinds[kind].more; more > 0) {
            err << m_file << ": warning: " << more << " more of this kind: " << kind << '\n';
        }
    }
    m_kindOrder.clear();
    m_kinds.clear();
}
