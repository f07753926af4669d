/*
 * Runs pistevo::Utf16ToUtf8 over two tables of input and expected bytes, first without a bound,
 * then with one byte bound after another on a single text.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/Utf8.h"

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
        EXPECT_EQ(pistevo::Utf16ToUtf8(c.wide), c.utf8);
    }
}

// The emulator's protocol bounds a name in bytes: the cut falls before the
// character that would not fit whole.
TEST(Utf16ToUtf8, ABoundCutsOnlyBetweenCharacters)
{
    const std::u16string text = u"A\u00E9\u20AC\U0001F6EB";  // 1 + 2 + 3 + 4 bytes
    const struct {
        size_t maxBytes;
        std::string utf8;
    } cases[] = {
        {0, ""},
        {1, "A"},
        {2, "A"},
        {3, "A\xC3\xA9"},
        {5, "A\xC3\xA9"},
        {6, "A\xC3\xA9\xE2\x82\xAC"},
        {9, "A\xC3\xA9\xE2\x82\xAC"},
        {10, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x9B\xAB"},
        {64, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x9B\xAB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pistevo::Utf16ToUtf8(text, c.maxBytes), c.utf8) << "at most " << c.maxBytes << " bytes";
    }
}

}  // namespace
