/*
 * Checks how MultiByteToWideChar turns CP_ACP text into UTF-16: text that is valid UTF-8
 * throughout is decoded as such, and anything else is read byte by byte as Windows-1252. Convert
 * asks for the length, then converts, and the table compares its result with the expected text.
 * The separate tests cover the terminating NUL, a short buffer and refused arguments, with the
 * last error set for the two failures.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/win32.h"

namespace {

// The first call, without a buffer, returns the units needed; the second must write just that
// many. Passing the byte count keeps embedded NULs and adds no terminator.
std::u16string Convert(const std::string& narrow)
{
    const int needed = MultiByteToWideChar(CP_ACP, 0, narrow.data(), static_cast<int>(narrow.size()), nullptr, 0);
    std::u16string wide(static_cast<size_t>(needed), u'?');
    const int written =
        MultiByteToWideChar(CP_ACP, 0, narrow.data(), static_cast<int>(narrow.size()), wide.data(), needed);
    EXPECT_EQ(written, needed);
    return wide;
}

struct DecodeCase {
    const char* what;
    std::string narrow;
    std::u16string wide;
};

// GoogleTest finds this by its name and argument type and uses it to print a case.
void PrintTo(const DecodeCase& c, std::ostream* os)
{
    *os << c.what;
}

class AnsiDecode : public testing::TestWithParam<DecodeCase> {};

TEST_P(AnsiDecode, Converts)
{
    EXPECT_EQ(Convert(GetParam().narrow), GetParam().wide) << GetParam().what;
}

// The choice is made for the whole text: a lone \xB0 at the end also turns the earlier \xC3\xA9
// into two letters. U+1F6EB becomes the pair D83D DEEB. The degree literal is split because a hex
// escape would otherwise swallow the digits after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnsiDecode,
    testing::Values(
        DecodeCase{"ASCII", "Kobuleti 07/25", u"Kobuleti 07/25"},
        DecodeCase{"the degree sign of the coordinates",
                   "41\xB0"
                   "36'25''N",
                   u"41\u00B036'25''N"},
        DecodeCase{"Windows-1252's high controls", "\x80\x8A\x9F", u"\u20AC\u0160\u0178"},
        DecodeCase{"bytes Windows-1252 leaves undefined", "\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"},
        DecodeCase{"Latin-1 letters in Windows-1252", "Mozdok \xE9t\xE9", u"Mozdok \u00E9t\u00E9"},
        DecodeCase{"UTF-8 two-byte letters", "Sukhumi-Babushara \xC3\xA9", u"Sukhumi-Babushara \u00E9"},
        DecodeCase{"UTF-8 three-byte letters", "\xE1\x83\x97\xE1\x83\x91", u"\u10D7\u10D1"},
        DecodeCase{"UTF-8 beyond the BMP becomes a surrogate pair", "a\xF0\x9F\x9B\xAB", u"a\U0001F6EB"},
        DecodeCase{"one invalid byte makes the whole text Windows-1252", "\xC3\xA9 41\xB0", u"\u00C3\u00A9 41\u00B0"},
        DecodeCase{"a truncated UTF-8 sequence", "abc\xC3", u"abc\u00C3"},
        DecodeCase{"an overlong encoding is not UTF-8", "\xC0\xAF", u"\u00C0\u00AF"},
        DecodeCase{"an encoded surrogate is not UTF-8", "\xED\xA0\x80", u"\u00ED\u00A0\u20AC"},
        DecodeCase{"above U+10FFFF is not UTF-8", "\xF4\x90\x80\x80", u"\u00F4\u0090\u20AC\u20AC"},
        DecodeCase{"an embedded NUL is converted like any byte", std::string("a\0b", 3), std::u16string(u"a\0b", 3)}));

TEST(MultiByteToWideChar, MinusOneConvertsUpToAndIncludingTheNul)
{
    WCHAR wide[8];
    // Five bytes and the NUL make three letters and a NUL, hence 4.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xC3\xA9t\xC3\xA9", -1, nullptr, 0), 4);
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xC3\xA9t\xC3\xA9", -1, wide, 8), 4);
    EXPECT_EQ(std::u16string(wide, 4), std::u16string(u"\u00E9t\u00E9\0", 4));
}

TEST(MultiByteToWideChar, TooSmallABufferWritesNothingAndSaysSo)
{
    WCHAR wide[3] = {u'x', u'x', u'x'};
    SetLastError(ERROR_SUCCESS);
    // With its NUL the text needs 4 units and only 3 are offered; the x's show that no partial
    // result is left.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 3), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::u16string(wide, 3), u"xxx");
}

// Each row spoils one argument or pair of arguments and keeps the others usable, so a refusal
// points to that one.
TEST(MultiByteToWideChar, RefusesBadArguments)
{
    WCHAR wide[4];
    struct {
        const char* what;
        UINT codePage;
        LPCSTR text;
        int byteCount;
        LPWSTR out;
        int outCount;
    } const cases[] = {
        {"another code page", 65001, "a", 1, wide, 4},
        {"no text", CP_ACP, nullptr, 1, wide, 4},
        {"an empty count", CP_ACP, "a", 0, wide, 4},
        {"a negative count other than -1", CP_ACP, "a", -2, wide, 4},
        {"a negative buffer size", CP_ACP, "a", 1, wide, -1},
        {"a size without a buffer", CP_ACP, "a", 1, nullptr, 4},
    };
    for (const auto& c : cases) {
        // Reset for each row, or the error left by the previous row would satisfy the check.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(MultiByteToWideChar(c.codePage, 0, c.text, c.byteCount, c.out, c.outCount), 0) << c.what;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << c.what;
    }
}

}  // namespace
