/*
 * Decodes UTF-16 in one pass, recording where each character starts so that results can be mapped
 * back to the text's units.
 */
#include "platform/text/CodePoints.h"

namespace pistevo::text {
namespace {

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit < 0xDC00;
}
bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit < 0xE000;
}

}  // namespace

std::vector<CodePoint> CodePoints::Of(std::u16string_view text)
{
    std::vector<CodePoint> result;
    result.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const char16_t unit = text[at];
        if (IsHighSurrogate(unit) && at + 1 < text.size() && IsLowSurrogate(text[at + 1])) {
            // The units D83D DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            result.push_back({0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[at + 1]) - 0xDC00), at, 2});
            at += 2;
            continue;
        }
        // Only the stray unit is consumed, so an ordinary character after it is still read.
        const bool unpaired = IsHighSurrogate(unit) || IsLowSurrogate(unit);
        result.push_back({unpaired ? U'\uFFFD' : char32_t(unit), at, 1});
        ++at;
    }
    return result;
}

}  // namespace pistevo::text
