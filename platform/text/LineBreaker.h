#pragma once
// Splits a text into the lines DrawTextExW shows: at CR, LF and CR LF unless
// the text is one line, and between words at a width when words break.

#include <cstddef>
#include <string_view>
#include <vector>

namespace pistevo::text {

struct TextSpan {
    size_t begin = 0;  // UTF-16 units
    size_t end = 0;

    bool operator==(const TextSpan&) const = default;
};

class LineBreaker {
public:
    // The paragraphs between hard line breaks. A break at the very end opens
    // no further line; an empty text is one empty line.
    static std::vector<TextSpan> paragraphs(std::u16string_view text);

    // The lines of one paragraph at `width`, given each unit's advance.
    // A line ends after the last word that fits; a word wider than the width
    // is never split but stands on a line of its own. Spaces after a line's
    // last word stay on that line while they fit, the rest are dropped;
    // after a word wider than the width, the run of spaces that follows it
    // makes a line of its own (of the spaces that fit), as GDI breaks it.
    static std::vector<TextSpan> wrap(std::u16string_view paragraph, const std::vector<int>& unitAdvances, int width);
};

}  // namespace pistevo::text
