/*
 * Computes a level per character with FriBidi, and turns the levels of a line's pieces into their
 * order on screen. Text with nothing right-to-left in it leaves Of early with zeros, before any of
 * FriBidi's arrays are made. VisualOrder works on levels alone and returns indices into the vector
 * it was given, so it serves pieces of any length.
 */
#include "platform/text/BidiLevels.h"

#include <fribidi.h>

#include <algorithm>
#include <numeric>

namespace pistevo::text {

std::vector<uint8_t> BidiLevels::Of(const std::vector<CodePoint>& characters)
{
    std::vector<uint8_t> result(characters.size(), 0);
    // Only a right-to-left character or an explicit direction can make a
    // level other than 0.
    const bool anyRightToLeft = std::any_of(characters.begin(), characters.end(), [](const CodePoint& c) {
        const FriBidiCharType type = fribidi_get_bidi_type(c.value);
        return FRIBIDI_IS_RTL(type) || FRIBIDI_IS_EXPLICIT(type) || FRIBIDI_IS_ISOLATE(type);
    });
    if (!anyRightToLeft)
        return result;  // the common case: nothing to reorder

    std::vector<FriBidiChar> text(characters.size());
    std::transform(characters.begin(), characters.end(), text.begin(), [](const CodePoint& c) { return c.value; });
    const auto length = FriBidiStrIndex(text.size());
    std::vector<FriBidiCharType> types(text.size());
    std::vector<FriBidiBracketType> brackets(text.size());
    std::vector<FriBidiLevel> levels(text.size());
    fribidi_get_bidi_types(text.data(), length, types.data());
    fribidi_get_bracket_types(text.data(), length, types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_LTR;
    // FriBidi returns the highest level plus one, so 0 can only mean failure; `result` still holds
    // its zeros then.
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction, levels.data()) == 0)
        return result;
    std::transform(levels.begin(), levels.end(), result.begin(), [](FriBidiLevel level) { return uint8_t(level); });
    return result;
}

bool BidiLevels::IsWhitespace(char32_t character)
{
    return fribidi_get_bidi_type(character) == FRIBIDI_TYPE_WS;
}

std::vector<size_t> BidiLevels::VisualOrder(const std::vector<uint8_t>& levels)
{
    std::vector<size_t> order(levels.size());
    std::iota(order.begin(), order.end(), 0);
    if (levels.empty())
        return order;
    const uint8_t highest = *std::max_element(levels.begin(), levels.end());
    // Starting above the highest level keeps the loop below from running when no level is odd.
    uint8_t lowestOdd = highest + 1;
    for (uint8_t level : levels)
        if (level % 2 == 1)
            lowestOdd = std::min(lowestOdd, level);
    // Levels are looked up through `order`, since earlier passes have moved the pieces. Levels
    // 0,1,2,2,1 give 0,1,3,2,4 after the pass for level 2 and 0,4,2,3,1 after the pass for level
    // 1.
    for (int level = highest; level >= lowestOdd; --level) {
        for (size_t at = 0; at < order.size();) {
            if (levels[order[at]] < level) {
                ++at;
                continue;
            }
            size_t end = at;
            while (end < order.size() && levels[order[end]] >= level)
                ++end;
            std::reverse(order.begin() + ptrdiff_t(at), order.begin() + ptrdiff_t(end));
            at = end;
        }
    }
    return order;
}

}  // namespace pistevo::text
