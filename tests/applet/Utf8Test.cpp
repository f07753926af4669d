/*
 * Checks Utf16ToUtf8() with a table of characters that take one to four bytes, and of surrogates
 * without their partner, which become U+FFFD (EF BF BD).
 */
#include <gtest/gtest.h>

#include <string>

#include "applet/Utf8.h"

namespace {

TEST(Utf16ToUtf8, EncodesEveryLengthAndReplacesLoneSurrogates)
{
    const struct {
        std::u16string wide;
        std::string utf8;
    } cases[] = {
        {u"", ""},
        {u"ATC", "ATC"},
        {u"\u00B0\u00E9", "\xC2\xB0\xC3\xA9"},
        {u"\u20AC\u10D7", "\xE2\x82\xAC\xE1\x83\x97"},
        {u"\U0001F6EB", "\xF0\x9F\x9B\xAB"},
        {std::u16string(1, char16_t{0xD83D}) + u"x", "\xEF\xBF\xBDx"},
        {u"x" + std::u16string(1, char16_t{0xDEEB}), "x\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf16ToUtf8(c.wide), c.utf8);
    }
}

}  // namespace
