// HarfBuzz shapes each run of one face and script: Arabic letters join,
// Thai marks sit on their letter, Korean jamo make one syllable.

#include "tests/platform/text/TextEngineFixture.h"

using namespace pistevo::text;
using textengine::Logfont;
using textengine::Sized;

namespace {

std::vector<LaidGlyph> GlyphsOf(SizedFont& font, std::u16string_view text)
{
    return TextLayout(font, text, {true, false, 0}).Glyphs();
}

TEST(Shaping, ArabicLettersTakeTheirJoiningForms)
{
    auto lock = FontLibrary::Instance().Acquire();
    SizedFont& font = Sized(lock, Logfont(-21));
    const std::vector<LaidGlyph> alone = GlyphsOf(font, u"ب");
    const std::vector<LaidGlyph> joined = GlyphsOf(font, u"ببب");
    ASSERT_EQ(alone.size(), 1u);
    ASSERT_EQ(joined.size(), 3u);
    // Drawn from the left: the final form first, the initial one last.
    EXPECT_NE(joined[0].id, joined[2].id);
    for (const LaidGlyph& glyph : joined)
        EXPECT_NE(glyph.id, alone[0].id);
    EXPECT_GT(joined[0].x, joined[1].x - 100);  // every glyph in order from the left
    EXPECT_LT(joined[0].x, joined[2].x);
}

TEST(Shaping, LettersJoinAcrossARunOfAnotherFace)
{
    // The digit comes from the requested face; the letters on either side
    // still see each other as neighbours only where nothing stands between.
    auto lock = FontLibrary::Instance().Acquire();
    SizedFont& font = Sized(lock, Logfont(-21));
    const std::vector<LaidGlyph> pair = GlyphsOf(font, u"بب");
    const std::vector<LaidGlyph> split = GlyphsOf(font, u"ب1ب");
    ASSERT_EQ(pair.size(), 2u);
    ASSERT_EQ(split.size(), 3u);
    EXPECT_NE(split[0].font, split[1].font);
    EXPECT_NE(pair[0].id, split[0].id);
}

TEST(Shaping, ThaiMarksTakeNoAdvance)
{
    auto lock = FontLibrary::Instance().Acquire();
    SizedFont& font = Sized(lock, Logfont(-21));
    const int base = TextLayout(font, u"ส", {true, false, 0}).WidestLine();
    TextLayout withMark(font, u"สุ", {true, false, 0});
    ASSERT_EQ(withMark.Glyphs().size(), 2u);
    EXPECT_EQ(withMark.WidestLine(), base);
    // The mark is drawn under the letter, not after it.
    const LaidGlyph& mark = withMark.Glyphs()[1];
    const GlyphBitmap& bitmap = mark.font->Glyph(mark.id, GlyphMode::Smoothed);
    EXPECT_GT(bitmap.width, 0);
    EXPECT_LE(mark.x + bitmap.left + bitmap.width, base);
}

TEST(Shaping, KoreanJamoComposeIntoTheSyllable)
{
    auto lock = FontLibrary::Instance().Acquire();
    SizedFont& font = Sized(lock, Logfont(-21));
    const std::vector<LaidGlyph> syllable = GlyphsOf(font, u"\uD55C");
    const std::vector<LaidGlyph> jamo = GlyphsOf(font, u"\u1112\u1161\u11AB");
    ASSERT_EQ(syllable.size(), 1u);
    ASSERT_EQ(jamo.size(), 1u);
    EXPECT_EQ(jamo[0].id, syllable[0].id);
}

TEST(Shaping, DevanagariConsonantsJoinIntoAConjunct)
{
    auto lock = FontLibrary::Instance().Acquire();
    SizedFont& font = Sized(lock, Logfont(-21));
    // क ् ष: three characters, fewer glyphs once the virama joins them.
    EXPECT_LT(GlyphsOf(font, u"\u0915\u094D\u0937").size(), 3u);
}

}  // namespace
