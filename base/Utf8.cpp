/*
 * Walks UTF-16 text a character at a time: Decode yields a code point and its unit count,
 * EncodedLength tells whether it still fits, and Append writes its one to four bytes.
 */
#include "base/Utf8.h"

namespace pistevo {
namespace {

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The character that starts at text[i], and how many units it takes.
char32_t Decode(std::u16string_view text, std::size_t i, std::size_t& units)
{
    const char16_t unit = text[i];
    units = 1;
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
        units = 2;
        // Units D83D DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
        return 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00);
    }
    return IsHighSurrogate(unit) || IsLowSurrogate(unit) ? 0xFFFD : unit;
}

std::size_t EncodedLength(char32_t code)
{
    return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

void Append(std::string& out, char32_t code)
{
    const auto byte = [&](char32_t value) { out.push_back(static_cast<char>(value)); };
    switch (EncodedLength(code)) {
    case 1:
        byte(code);
        break;
    case 2:
        // U+00E9 becomes C3 A9: 0xE9 >> 6 is 3, and the low six bits are 0x29.
        byte(0xC0 | (code >> 6));
        byte(0x80 | (code & 0x3F));
        break;
    case 3:
        byte(0xE0 | (code >> 12));
        byte(0x80 | ((code >> 6) & 0x3F));
        byte(0x80 | (code & 0x3F));
        break;
    default:
        byte(0xF0 | (code >> 18));
        byte(0x80 | ((code >> 12) & 0x3F));
        byte(0x80 | ((code >> 6) & 0x3F));
        byte(0x80 | (code & 0x3F));
    }
}

}  // namespace

std::string Utf16ToUtf8(std::u16string_view text, std::size_t maxBytes)
{
    std::string out;
    out.reserve(std::min(text.size(), maxBytes));
    std::size_t units = 0;
    // Decode sets units to 1 or 2 before the step adds it.
    for (std::size_t i = 0; i < text.size(); i += units) {
        const char32_t code = Decode(text, i, units);
        // out never outgrows maxBytes, so the subtraction can't wrap; U+20AC needs 3 bytes, so a
        // limit of 2 ends the text before it.
        if (EncodedLength(code) > maxBytes - out.size())
            break;
        Append(out, code);
    }
    return out;
}

}  // namespace pistevo
