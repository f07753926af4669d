#pragma once
// Right-to-left text among left-to-right text: the embedding levels of the
// Unicode bidirectional algorithm (FriBidi), and the order in which the
// pieces of a line are shown.

#include "platform/text/CodePoints.h"

#include <cstdint>
#include <vector>

namespace pistevo::text {

class BidiLevels {
public:
    // The level of each character of a paragraph read left to right, as GDI
    // lays out a text drawn without right-to-left reading order, so that a
    // name reads the same on every page whatever script it starts with. Even
    // levels run left to right, odd ones right to left; all 0 where FriBidi
    // fails.
    static std::vector<uint8_t> Of(const std::vector<CodePoint>& characters);

    // Whitespace, which takes the paragraph's level at the end of a line.
    static bool IsWhitespace(char32_t character);

    // The order, from the left, in which the pieces of a line with these
    // levels are shown: from the highest level down to the lowest odd one,
    // every run of pieces at that level or above is reversed.
    static std::vector<size_t> VisualOrder(const std::vector<uint8_t>& levels);
};

}  // namespace pistevo::text
