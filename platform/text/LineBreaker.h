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
    static std::vector<TextSpan> Paragraphs(std::u16string_view text);

    // The lines of one paragraph at `width`, given each unit's advance.
    // A line ends after the last space that fits, so that the spaces before
    // its break belong to it; where no space fits, the first word is the line
    // on its own, however wide. When the next line would then begin with a
    // space, that one space is spent on the break and drawn nowhere: a word
    // that fills or overflows the line loses the space after it, and a run of
    // spaces at the end of a line keeps those that fit and gives up the next
    // one, while the rest of the run begins the next line, as GDI breaks it.
    static std::vector<TextSpan> Wrap(std::u16string_view paragraph, const std::vector<int>& unitAdvances, int width);
};

}  // namespace pistevo::text
