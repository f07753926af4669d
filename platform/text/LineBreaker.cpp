#include "platform/text/LineBreaker.h"

#include <cassert>

namespace pistevo::text {
namespace {

constexpr char16_t kSpace = u' ';
constexpr char16_t kCarriageReturn = u'\r';
constexpr char16_t kLineFeed = u'\n';

// Past the units from `from` whose advances together fit in `width`.
size_t PastFittingUnits(const std::vector<int>& advances, size_t from, int width)
{
    int used = 0;
    while (from < advances.size() && used + advances[from] <= width)
        used += advances[from++];
    return from;
}

// Where the line that begins at `begin` ends, when the units up to `fitEnd`
// fit and the one at `fitEnd` does not.
size_t LineEnd(std::u16string_view text, size_t begin, size_t fitEnd)
{
    for (size_t at = fitEnd; at > begin; --at)
        if (text[at - 1] == kSpace)
            return at;  // after the last space that fits
    size_t end = fitEnd;
    while (end < text.size() && text[end] != kSpace)
        ++end;  // the first word, which does not fit, on its own
    return end;
}

}  // namespace

std::vector<TextSpan> LineBreaker::Paragraphs(std::u16string_view text)
{
    std::vector<TextSpan> result;
    size_t begin = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] != kCarriageReturn && text[at] != kLineFeed)
            continue;
        result.push_back({begin, at});
        if (text[at] == kCarriageReturn && at + 1 < text.size() && text[at + 1] == kLineFeed)
            ++at;
        begin = at + 1;
    }
    if (begin < text.size() || result.empty())
        result.push_back({begin, text.size()});
    return result;
}

std::vector<TextSpan> LineBreaker::Wrap(std::u16string_view text, const std::vector<int>& advances, int width)
{
    assert(advances.size() == text.size());
    std::vector<TextSpan> lines;
    size_t position = 0;
    do {
        const size_t fitEnd = PastFittingUnits(advances, position, width);
        if (fitEnd == text.size()) {
            lines.push_back({position, fitEnd});
            break;
        }
        const size_t end = LineEnd(text, position, fitEnd);
        lines.push_back({position, end});
        position = end < text.size() && text[end] == kSpace ? end + 1 : end;
    } while (position < text.size());
    return lines;
}

}  // namespace pistevo::text
