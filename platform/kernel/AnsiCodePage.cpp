/*
 * Turns bytes into UTF-16 by one of two routes, chosen for the text as a whole. The validity check
 * and the UTF-8 decoder both step by SequenceLength, so they agree on where a character starts. A
 * single malformed sequence sends the entire text down the Windows-1252 route, where each byte
 * gives one unit.
 */
#include "platform/kernel/AnsiCodePage.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace pistevo {
namespace {

// 0x80 to 0x9F of Windows-1252. The five bytes the code page leaves undefined
// map to the C1 control of the same value, as Windows converts them.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool IsContinuation(uint8_t byte)
{
    return (byte & 0xC0) == 0x80;
}

// Length of the well-formed sequence starting at `at`, or 0 when it is not one.
size_t SequenceLength(std::string_view text, size_t at)
{
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[at + i]); };
    const uint8_t lead = byte(0);
    size_t length = 0;
    uint8_t low = 0x80;   // bounds of the second byte, which exclude overlong
    uint8_t high = 0xBF;  // forms, surrogates and values above U+10FFFF
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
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
    // The length test comes first, so a sequence cut off by the end of the text is refused before
    // its second byte is read.
    if (text.size() - at < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (size_t i = 2; i < length; ++i) {
        if (!IsContinuation(byte(i))) {
            return 0;
        }
    }
    return length;
}

}  // namespace

std::u16string AnsiCodePage::Decode(std::string_view text)
{
    const bool hasHighByte =
        std::any_of(text.begin(), text.end(), [](char c) { return static_cast<uint8_t>(c) > 0x7F; });
    // Pure ASCII takes the Windows-1252 route, which gives the same units without the validity
    // check.
    return hasHighByte && IsValidUtf8(text) ? DecodeUtf8(text) : DecodeWindows1252(text);
}

bool AnsiCodePage::IsValidUtf8(std::string_view text)
{
    for (size_t at = 0; at < text.size();) {
        const size_t length = SequenceLength(text, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

// Needs text that IsValidUtf8 accepts: a malformed sequence has length 0, and the loop would never
// advance.
std::u16string AnsiCodePage::DecodeUtf8(std::string_view text)
{
    std::u16string wide;
    wide.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const size_t length = SequenceLength(text, at);
        const auto lead = static_cast<uint8_t>(text[at]);
        // The shift leaves the lead's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. E2
        // 82 AC starts as 0x2, then becomes 0x82 and 0x20AC.
        char32_t code = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (size_t i = 1; i < length; ++i) {
            code = (code << 6) | (static_cast<uint8_t>(text[at + i]) & 0x3F);
        }
        if (code >= 0x10000) {
            // Splits the 20 bits left into two surrogates: U+1F600 leaves 0xF600, giving 0xD83D
            // and 0xDE00.
            code -= 0x10000;
            wide.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            wide.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            wide.push_back(static_cast<char16_t>(code));
        }
        at += length;
    }
    return wide;
}

std::u16string AnsiCodePage::DecodeWindows1252(std::string_view text)
{
    std::u16string wide;
    wide.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<uint8_t>(c);
        wide.push_back(byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : static_cast<char16_t>(byte));
    }
    return wide;
}

}  // namespace pistevo
