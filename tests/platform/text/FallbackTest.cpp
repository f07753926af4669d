// Characters the requested face lacks come from the installed faces that
// fontconfig ranks for it, at its size, on its lines.

#include "tests/platform/text/TextEngineFixture.h"
#include "tests/platform/text/TextSurface.h"

#include "platform/text/TextDrawing.h"

#include <set>

using namespace pistevo::text;
using textengine::Logfont;
using textengine::Sized;

namespace {

struct ScriptCase {
    const char* script;
    const char16_t* text;
};

// A real name in each script of the world's airfields. Liberation Sans
// itself has Latin, Greek, Cyrillic and Hebrew.
const ScriptCase kScripts[] = {
    {"Latin", u"Iğdır Düsseldorf Größe"},
    {"Greek", u"Ελευθέριος Βενιζέλος"},
    {"Cyrillic", u"Минеральные Воды"},
    {"Georgian", u"ქუთაისი"},
    {"Armenian", u"Զվարթնոց"},
    {"Hebrew", u"בן גוריון"},
    {"Arabic", u"مطار دبي الدولي"},
    {"Thai", u"สุวรรณภูมิ"},
    {"Khmer", u"ភ្នំពេញ"},
    {"Ethiopic", u"አዲስ አበባ ቦሌ"},
    {"Devanagari", u"इंदिरा गांधी"},
    {"Chinese", u"北京首都国际机场"},
    {"Japanese", u"東京国際空港 はねだ"},
    {"Korean", u"인천국제공항"},
};
const std::set<std::string> kInTheFaceItself = {"Latin", "Greek", "Cyrillic", "Hebrew"};

class EveryScript : public testing::TestWithParam<std::tuple<ScriptCase, LOGFONTW>> {};

TEST_P(EveryScript, DrawsNoMissingGlyphInTheFacesLines)
{
    const auto& [script, logfont] = GetParam();
    auto lock = FontLibrary::Instance().Acquire();
    SizedFont& font = Sized(lock, logfont);
    TextLayout layout(font, script.text, {true, false, 0});
    ASSERT_FALSE(layout.Glyphs().empty()) << script.script;
    bool fromAFallback = false;
    for (const LaidGlyph& glyph : layout.Glyphs()) {
        EXPECT_NE(glyph.id, 0u) << script.script;
        fromAFallback = fromAFallback || glyph.font != &font;
        EXPECT_EQ(glyph.font->PixelsPerEm(), font.PixelsPerEm()) << script.script;
    }
    EXPECT_EQ(fromAFallback, kInTheFaceItself.count(script.script) == 0) << script.script;
    // The face's own line, whatever the fallback's ascent and descent.
    EXPECT_EQ(layout.Height(), font.LineHeight()) << script.script;
    EXPECT_GT(layout.WidestLine(), 0) << script.script;
}

// The colour page's texts and the monochrome page's dialog face, bold too.
INSTANTIATE_TEST_SUITE_P(Pages, EveryScript,
                         testing::Combine(testing::ValuesIn(kScripts),
                                          testing::Values(Logfont(-16), Logfont(-21, 900),
                                                          Logfont(-11, 0, u"Microsoft Sans Serif"))));

TEST(Fallback, MeasurementsIncludeTheFallbackGlyphs)
{
    auto lock = FontLibrary::Instance().Acquire();
    SizedFont& font = Sized(lock, Logfont(-16));
    const auto width = [&](std::u16string_view text) { return TextLayout(font, text, {true, false, 0}).WidestLine(); };
    EXPECT_GT(width(u"北京"), width(u"ab"));
    EXPECT_EQ(width(u"ab北京"), width(u"ab") + width(u"北京"));

    // Words of fallback glyphs break at the width they measure.
    const int word = width(u"北京");
    TextLayout wrapped(font, u"北京 北京", {false, true, word});
    EXPECT_EQ(wrapped.Lines().size(), 2u);
    EXPECT_EQ(wrapped.WidestLine(), word);
}

TEST(Fallback, ACharacterNoFaceHasIsTheFacesMissingGlyph)
{
    auto lock = FontLibrary::Instance().Acquire();
    SizedFont& font = Sized(lock, Logfont(-16));
    TextLayout layout(font, u"a\U0010FFFD", {true, false, 0});
    ASSERT_EQ(layout.Glyphs().size(), 2u);
    EXPECT_EQ(layout.Glyphs()[1].id, 0u);
    EXPECT_EQ(layout.Glyphs()[1].font, &font);
}

// fontconfig ranks the faces once per face, weight and slant; another size
// shares the list, and laying out a text asks fontconfig nothing.
TEST(Fallback, FontconfigIsAskedOncePerFaceWeightAndSlant)
{
    FontLibrary& library = FontLibrary::Instance();
    auto lock = library.Acquire();
    const size_t before = library.FallbackListCount(lock);
    Sized(lock, Logfont(-13, 700, u"Arial", true));
    const size_t after = library.FallbackListCount(lock);
    EXPECT_LE(after - before, 1u);
    SizedFont& larger = Sized(lock, Logfont(-27, 700, u"Arial", true));
    TextLayout layout(larger, u"ქუთაისი 北京", {true, false, 0});
    EXPECT_EQ(library.FallbackListCount(lock), after);
    Sized(lock, Logfont(-13, 400, u"Arial", true));
    EXPECT_EQ(library.FallbackListCount(lock), after + (after > before ? 1 : 0));
}

// Glyphs taller than the face's line (stacked Thai marks, a CJK ideograph)
// are cut at the text's rectangle like any other.
TEST(Fallback, GlyphsAreClippedToTheBox)
{
    TextSurface surface{120, 40, 32};
    const LOGFONTW logfont = Logfont(-16);
    HFONT font = CreateFontIndirectW(&logfont);
    HGDIOBJ previous = SelectObject(surface.dc, font);
    const std::u16string text = u"ฎุ์ ภูมิ 北京";
    RECT measured{10, 10, 110, 10};
    DrawTextExW(surface.dc, text.c_str(), -1, &measured, DT_NOPREFIX | DT_SINGLELINE | DT_CALCRECT, nullptr);
    EXPECT_EQ(measured.bottom - measured.top, 17);
    const RECT box{10, 12, measured.right, 22};
    RECT drawn = box;
    DrawTextExW(surface.dc, text.c_str(), -1, &drawn, DT_NOPREFIX | DT_SINGLELINE, nullptr);
    const RECT ink = surface.Ink(0);
    EXPECT_GE(ink.left, box.left);
    EXPECT_GE(ink.top, box.top);
    EXPECT_LE(ink.right, box.right);
    EXPECT_EQ(ink.bottom, box.bottom);  // the ideographs reach the cut
    SelectObject(surface.dc, previous);
    DeleteObject(font);
}

}  // namespace
