/*
 * Walks the text one character at a time: CharacterLength measures it, the two predicates classify
 * it, and Of copies it, replaces it or turns it into a pending space.
 */
#include "tools/pistevo-import/CleanText.h"

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the well-formed UTF-8 character at the start of `text`
// (shortest form, no surrogate, at most U+10FFFF), or 0.
size_t CharacterLength(std::string_view text)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    size_t length = 0;
    // low and high bound the second byte only, which is where overlong forms, surrogates and
    // values above U+10FFFF show: after 0xE0 it must be at least 0xA0.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

bool IsControl(std::string_view character)
{
    const auto lead = static_cast<unsigned char>(character[0]);
    // U+0080 to U+009F are encoded as C2 80 to C2 9F; C2 A0, the no-break space, is kept.
    const bool c1 = character.size() == 2 && lead == 0xC2 && static_cast<unsigned char>(character[1]) < 0xA0;
    return lead < 0x20 || lead == 0x7F || c1;
}

bool IsNonCharacter(std::string_view character)
{
    return character == "\xEF\xBF\xBE" || character == "\xEF\xBF\xBF";
}

}  // namespace

std::string CleanText::Of(std::string_view text, size_t maxBytes)
{
    std::string clean;
    bool space = false;
    while (!text.empty()) {
        const size_t length = CharacterLength(text);
        std::string_view character = length == 0 ? kReplacement : text.substr(0, length);
        // Only the bad byte is dropped, so a valid character right after it survives.
        text.remove_prefix(length == 0 ? 1 : length);
        if (IsControl(character) || character == " ") {
            space = !clean.empty();
            continue;
        }
        if (IsNonCharacter(character)) {
            character = kReplacement;
        }
        // The pending space counts too: with a limit of 4, "abc de" ends as "abcd" only if no
        // space were due, so here it stops at "abc" without a trailing space.
        if (clean.size() + (space ? 1 : 0) + character.size() > maxBytes) {
            break;
        }
        if (space) {
            clean += ' ';
            space = false;
        }
        clean += character;
    }
    return clean;
}
