/*
 * Cuts a text into paragraphs at hard breaks and a paragraph into lines at a width. Wrapping walks
 * a cursor word by word, summing unit advances, then lets the line take trailing spaces and starts
 * the next one past the rest.
 */
#include "platform/text/LineBreaker.h"

#include <cassert>

namespace pistevo::text {
namespace {

constexpr char16_t kSpace = u' ';
constexpr char16_t kCarriageReturn = u'\r';
constexpr char16_t kLineFeed = u'\n';

struct Cursor {
    size_t position;
    int width;
};

// The spaces before the next word and the word itself, from `from`.
// Returns `from` unchanged with width 0 when only spaces remain.
Cursor nextWord(std::u16string_view text, const std::vector<int>& advances, size_t from)
{
    size_t at = from;
    int width = 0;
    while (at < text.size() && text[at] == kSpace)
        width += advances[at++];
    // An unmoved position is how wrap() learns that no word is left; the spaces are then left to
    // withSpacesThatFit().
    if (at == text.size())
        return {from, 0};
    while (at < text.size() && text[at] != kSpace)
        width += advances[at++];
    return {at, width};
}

// `line` extended over the spaces after it that still fit in `width`.
Cursor withSpacesThatFit(std::u16string_view text, const std::vector<int>& advances, Cursor line, int width)
{
    while (line.position < text.size() && text[line.position] == kSpace && line.width + advances[line.position] <= width)
        line.width += advances[line.position++];
    return line;
}

size_t pastSpaces(std::u16string_view text, size_t from)
{
    while (from < text.size() && text[from] == kSpace)
        ++from;
    return from;
}

}  // namespace

std::vector<TextSpan> LineBreaker::paragraphs(std::u16string_view text)
{
    std::vector<TextSpan> result;
    size_t begin = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] != kCarriageReturn && text[at] != kLineFeed)
            continue;
        result.push_back({begin, at});
        // CR LF counts as one break: "a\r\nb" gives {0,1} and {3,4}.
        if (text[at] == kCarriageReturn && at + 1 < text.size() && text[at + 1] == kLineFeed)
            ++at;
        begin = at + 1;
    }
    // "a\n" gives only {0,1}, while an empty text still gives {0,0}.
    if (begin < text.size() || result.empty())
        result.push_back({begin, text.size()});
    return result;
}

std::vector<TextSpan> LineBreaker::wrap(std::u16string_view text, const std::vector<int>& advances, int width)
{
    assert(advances.size() == text.size());
    std::vector<TextSpan> lines;
    size_t position = 0;
    // The body runs at least once, so an empty paragraph yields one empty line.
    do {
        const size_t lineBegin = position;
        Cursor fitted{position, 0};
        for (Cursor word = nextWord(text, advances, position); word.position != fitted.position;
             word = nextWord(text, advances, fitted.position)) {
            // The first word is taken whatever its width; otherwise a word too wide for the line
            // would stop the loop from advancing. With advances of 10 and width 50, "aaa bbb"
            // takes 30, refuses the next 40, keeps the space and gives {0,4} and {4,7}.
            const bool firstWord = fitted.position == lineBegin;
            if (!firstWord && fitted.width + word.width > width)
                break;
            fitted = {word.position, fitted.width + word.width};
        }
        // Only a word wider than the line can leave it overflowing.
        const bool overflowing = fitted.width > width;
        fitted = withSpacesThatFit(text, advances, fitted, width);
        lines.push_back({lineBegin, fitted.position});
        position = pastSpaces(text, fitted.position);
        // With the same advances and width, "aaaaaa  b" gives {0,6}, then {6,8} for the two
        // spaces, then {8,9}.
        if (overflowing && position > fitted.position)
            lines.push_back({fitted.position, withSpacesThatFit(text, advances, {fitted.position, 0}, width).position});
    } while (position < text.size());
    return lines;
}

}  // namespace pistevo::text
