#pragma once
// The characters of a UTF-16 text, each with the units it takes.

#include <cstddef>
#include <string_view>
#include <vector>

namespace pistevo::text {

struct CodePoint {
    char32_t value = 0;
    size_t unit = 0;    // its first UTF-16 unit
    size_t length = 1;  // 1, or 2 for a surrogate pair
};

class CodePoints {
public:
    // An unpaired surrogate is one character, U+FFFD, as it is drawn.
    static std::vector<CodePoint> Of(std::u16string_view text);
};

}  // namespace pistevo::text
