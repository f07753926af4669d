/*
 * Lays out four fixed names, one for each script, in one heavy Arial font. The constructor takes
 * the font library's lock, opens the font under it and lays every name out once; LayOut and
 * FallbackGlyphs then work with that font. Both dereference it, so they may be called only when
 * the constructor got one.
 */
#include "bench/NameLayouts.h"

#include "platform/text/TextLayout.h"
#include "platform/win32.h"

#include <array>
#include <string_view>

namespace {

using pistevo::text::FontLibrary;
using pistevo::text::FontRequest;
using pistevo::text::FontResolver;
using pistevo::text::LaidGlyph;
using pistevo::text::TextLayout;
using Script = NameLayouts::Script;

struct Name {
    Script script;
    const char* name;
    std::u16string_view text;
};

// Real names as the name line shows them, with their number.
constexpr std::array<Name, 4> kNames{{
    {Script::Latin, "latin", u"1.Erzurum I\u011Fd\u0131r \u015Ei\u015Fli D\u00FCsseldorf Gr\u00F6\u00DFe"},
    {Script::Georgian, "georgian", u"4.\u10E5\u10E3\u10D7\u10D0\u10D8\u10E1\u10D8"},
    {Script::Chinese, "chinese", u"12.\u5317\u4EAC\u9996\u90FD\u56FD\u9645\u673A\u573A"},
    {Script::Arabic, "arabic", u"7.\u0645\u0637\u0627\u0631 \u062F\u0628\u064A \u0627\u0644\u062F\u0648\u0644\u064A"},
}};

const Name& NameFor(Script script)
{
    // The script's value is the index, so kNames must keep the order of the enum.
    return kNames[static_cast<size_t>(script)];
}

// The colour page's name line: size code 2 is 16 points, 21 pixels at 96 dpi.
LOGFONTW NameFont()
{
    // A negative height asks for the character height rather than the cell height; 16 points * 96
    // / 72 is 21.3, cut to 21.
    LOGFONTW logfont{};
    logfont.lfHeight = -21;
    logfont.lfWeight = 900;
    // copy() writes no terminator; the zeroed struct supplies it, and the limit leaves room for
    // it.
    std::u16string_view(u"Arial").copy(logfont.lfFaceName, LF_FACESIZE - 1);
    return logfont;
}

constexpr pistevo::text::LayoutOptions kOneLine{true, false, 0};

}  // namespace

const char* NameLayouts::NameOf(Script script)
{
    return NameFor(script).name;
}

std::optional<Script> NameLayouts::ScriptNamed(const std::string& name)
{
    // The match is exact, case included; any other name gives nullopt.
    for (const Name& entry : kNames) {
        if (name == entry.name)
            return entry.script;
    }
    return std::nullopt;
}

NameLayouts::NameLayouts() : lock(FontLibrary::Instance().Acquire())
{
    font = FontLibrary::Instance().GetSizedFont(lock, NameFont(), openError);
    if (font == nullptr)
        return;
    // The widths are dropped: this makes sure that a later LayOut is never the first for its text
    // with this font.
    for (const Name& entry : kNames)
        LayOut(entry.script);
}

int NameLayouts::LayOut(Script script)
{
    return TextLayout(*font, NameFor(script).text, kOneLine).WidestLine();
}

size_t NameLayouts::FallbackGlyphs(Script script)
{
    const TextLayout layout(*font, NameFor(script).text, kOneLine);
    size_t count = 0;
    // Fonts are compared by pointer: a glyph counts when it came from any font object other than
    // the one opened here.
    for (const LaidGlyph& glyph : layout.Glyphs())
        count += glyph.font != font ? 1 : 0;
    return count;
}

size_t NameLayouts::RankFallbacks()
{
    // Uses neither the opened font nor the names, so it also works when the font did not open.
    return FontResolver::FallbacksFor(FontRequest{"Arial", true, false}).size();
}
