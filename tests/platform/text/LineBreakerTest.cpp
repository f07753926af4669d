#include "platform/text/LineBreaker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using pistevo::text::LineBreaker;
using pistevo::text::TextSpan;

namespace {

// Lines as the texts they cover, so that failures read as words.
std::vector<std::u16string> Texts(std::u16string_view text, const std::vector<TextSpan>& spans)
{
    std::vector<std::u16string> result;
    for (const TextSpan& span : spans)
        result.emplace_back(text.substr(span.begin, span.end - span.begin));
    return result;
}

struct ParagraphCase {
    std::u16string text;
    std::vector<std::u16string> expected;
};

class ParagraphTest : public testing::TestWithParam<ParagraphCase> {};

TEST_P(ParagraphTest, SplitsAtHardBreaks)
{
    const ParagraphCase& c = GetParam();
    EXPECT_EQ(Texts(c.text, LineBreaker::Paragraphs(c.text)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Breaks, ParagraphTest,
                         testing::Values(ParagraphCase{u"one", {u"one"}}, ParagraphCase{u"", {u""}},
                                         ParagraphCase{u"a\nb", {u"a", u"b"}}, ParagraphCase{u"a\rb", {u"a", u"b"}},
                                         ParagraphCase{u"a\r\nb", {u"a", u"b"}},
                                         ParagraphCase{u"a\n\rb", {u"a", u"", u"b"}},
                                         ParagraphCase{u"a\n\nb", {u"a", u"", u"b"}}, ParagraphCase{u"a\n", {u"a"}},
                                         ParagraphCase{u"\n", {u""}}, ParagraphCase{u"\na", {u"", u"a"}}));

struct WrapCase {
    std::u16string text;
    int width;
    std::vector<std::u16string> expected;
};

class WrapTest : public testing::TestWithParam<WrapCase> {};

// Every unit is one pixel wide, so widths are counts of characters.
TEST_P(WrapTest, BreaksBetweenWordsAtTheWidth)
{
    const WrapCase& c = GetParam();
    const std::vector<int> advances(c.text.size(), 1);
    EXPECT_EQ(Texts(c.text, LineBreaker::Wrap(c.text, advances, c.width)), c.expected) << "width " << c.width;
}

INSTANTIATE_TEST_SUITE_P(
    Words, WrapTest,
    testing::Values(
        WrapCase{u"ab cd", 5, {u"ab cd"}}, WrapCase{u"ab cd", 4, {u"ab ", u"cd"}},  // the space before the break stays
        WrapCase{u"ab cd", 3, {u"ab ", u"cd"}},
        WrapCase{u"ab cd", 2, {u"ab", u"cd"}},      // a word that fills the line loses its space
        WrapCase{u"ab cd ", 5, {u"ab ", u"cd "}},   // the line ends after a space, never at a word
        WrapCase{u"ab  cd", 3, {u"ab ", u"cd"}},    // the space that does not fit is spent
        WrapCase{u"ab   cd", 3, {u"ab ", u" cd"}},  // and the rest of the run goes on
        WrapCase{u"ab     cd", 4, {u"ab  ", u"  cd"}}, WrapCase{u"ab   cd", 4, {u"ab  ", u"cd"}},
        WrapCase{u"abcdef", 3, {u"abcdef"}},                       // a long word is never split
        WrapCase{u"abcdef gh", 3, {u"abcdef", u"gh"}},             // and loses the space after it
        WrapCase{u"abcdef    gh", 3, {u"abcdef", u"   ", u"gh"}},  // the other spaces make a line
        WrapCase{u"abcdef  ", 3, {u"abcdef", u" "}}, WrapCase{u"ab abcdef gh", 4, {u"ab ", u"abcdef", u"gh"}},
        WrapCase{u"  ab cd", 5, {u"  ab ", u"cd"}},  // leading spaces belong to the line
        WrapCase{u"ab cd ef", 6, {u"ab cd ", u"ef"}}, WrapCase{u"ab  ", 3, {u"ab "}},  // a spent space opens no line
        WrapCase{u"    ", 2, {u"  ", u" "}}, WrapCase{u"", 4, {u""}}, WrapCase{u"ab cd", 0, {u"ab", u"cd"}},
        WrapCase{u" ab", 0, {u"", u"ab"}}));

TEST(WrapWidths, UsesEachUnitsOwnAdvance)
{
    const std::u16string text = u"WW ii ii";
    const std::vector<int> advances = {10, 10, 3, 2, 2, 3, 2, 2};
    EXPECT_EQ(Texts(text, LineBreaker::Wrap(text, advances, 29)), (std::vector<std::u16string>{u"WW ", u"ii ii"}));
    EXPECT_EQ(Texts(text, LineBreaker::Wrap(text, advances, 30)), (std::vector<std::u16string>{u"WW ii ", u"ii"}));
    EXPECT_EQ(Texts(text, LineBreaker::Wrap(text, advances, 34)), (std::vector<std::u16string>{u"WW ii ii"}));
}

}  // namespace
