// The Win32 text calls: CreateFontIndirectW and DrawTextExW, the kept
// texts' CreateTextLayoutW and DrawTextLayoutW, and which characters a font
// can only draw as its missing glyph.

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/StockObjects.h"
#include "platform/text/CodePoints.h"
#include "platform/text/Font.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/KeptText.h"
#include "platform/text/PaletteColourCache.h"
#include "platform/text/TextDrawing.h"
#include "platform/win32/text.h"

#include <cassert>
#include <string_view>

using pistevo::text::CodePoints;
using pistevo::text::Font;
using pistevo::text::FontLibrary;
using pistevo::text::KeptText;
using pistevo::text::LayoutOptions;
using pistevo::text::PaletteColourCache;
using pistevo::text::SizedFont;
using pistevo::text::TextDrawing;
using pistevo::text::TextLayout;
using pistevo::text::TextTarget;

namespace {

// The GDI core asks the text code for its stock fonts. Registered before main,
// so before any device context selects the system font; this file is linked
// into every program that draws or makes fonts.
const bool stockFontsRegistered = [] {
    gdi::SetStockFontMaker(&Font::MakeStock);
    return true;
}();

TextTarget TargetOf(gdi::DeviceContext& dc, PaletteColourCache& colours)
{
    gdi::DibSection& bitmap = dc.Target();
    const gdi::DeviceContextState& state = dc.State();
    TextTarget target;
    target.bits = bitmap.Row(0);
    // Rows are addressed from the top whatever the DIB's memory order.
    target.stride = bitmap.Height() > 1 ? int(bitmap.Row(1) - bitmap.Row(0)) : bitmap.Stride();
    target.bitCount = bitmap.BitCount();
    target.clip = dc.EffectiveClip();
    target.viewport = state.viewportOrigin;
    target.opaque = state.backgroundMode == OPAQUE;
    target.textPixel = colours.Map(bitmap, state.textColor);
    if (target.opaque)
        target.backgroundPixel = colours.Map(bitmap, state.backgroundColor);
    return target;
}

// Guarded by the library's lock like the other text caches.
PaletteColourCache colours;

// DrawTextExW's checks of its context and of the rectangle, flags and
// parameters; the context, or null when the call must fail.
gdi::DeviceContext* ContextFor(HDC hdc, LPRECT rect, UINT format, LPDRAWTEXTPARAMS params)
{
    assert(TextDrawing::SupportsFormat(format) && "DrawTextExW flag outside the implemented set");
    gdi::DeviceContext* dc = gdi::DeviceContext::FromHandle(hdc);
    if (dc == nullptr || rect == nullptr || !TextDrawing::SupportsFormat(format) ||
        (params != nullptr && params->cbSize != sizeof(DRAWTEXTPARAMS)))
        return nullptr;
    return dc;
}

// Measures or draws `unitCount` units in the context's font, with the layout
// `layoutOf` gives for that font and the call's options.
template <typename LayoutOf>
int DrawText(gdi::DeviceContext& dc, size_t unitCount, RECT& rect, UINT format, LPDRAWTEXTPARAMS params,
             LayoutOf layoutOf)
{
    Font* font = Font::FromHandle(dc.State().font);
    if (font == nullptr)
        return 0;
    const FontLibrary::Lock lock = FontLibrary::Instance().Acquire();
    TextLayout& layout = layoutOf(lock, font->Sized(), TextDrawing::OptionsFor(rect, format, params));
    if (format & DT_CALCRECT)
        return TextDrawing::Run(layout, unitCount, rect, format, params, nullptr);
    const TextTarget target = TargetOf(dc, colours);
    return TextDrawing::Run(layout, unitCount, rect, format, params, &target);
}

}  // namespace

HFONT CreateFontIndirectW(const LOGFONTW* logfont)
{
    if (logfont == nullptr)
        return nullptr;
    Font* font = Font::Create(*logfont);
    return font != nullptr ? reinterpret_cast<HFONT>(font->Handle()) : nullptr;
}

int DrawTextExW(HDC hdc, LPCWSTR text, int cchText, LPRECT rect, UINT format, LPDRAWTEXTPARAMS params)
{
    gdi::DeviceContext* dc = ContextFor(hdc, rect, format, params);
    if (dc == nullptr || cchText < -1 || (text == nullptr && cchText != 0))
        return 0;
    const std::u16string_view view =
        cchText == -1 ? std::u16string_view(text) : std::u16string_view(text, size_t(cchText));
    return DrawText(
        *dc, view.size(), *rect, format, params,
        [view](const FontLibrary::Lock& held, SizedFont& font, const LayoutOptions& options) -> TextLayout& {
            return *FontLibrary::Instance().Layouts(held).Layout(font, view, options);
        });
}

HTEXTLAYOUT CreateTextLayoutW(LPCWSTR text, int cchText)
{
    if (cchText < -1 || (text == nullptr && cchText != 0))
        return nullptr;
    const std::u16string_view view =
        cchText == -1 ? std::u16string_view(text) : std::u16string_view(text, size_t(cchText));
    KeptText* kept = KeptText::Create(view);
    return kept != nullptr ? kept->TextHandle() : nullptr;
}

int DrawTextLayoutW(HDC hdc, HTEXTLAYOUT layout, LPRECT rect, UINT format, LPDRAWTEXTPARAMS params)
{
    gdi::DeviceContext* dc = ContextFor(hdc, rect, format, params);
    KeptText* kept = KeptText::FromHandle(layout);
    if (dc == nullptr || kept == nullptr)
        return 0;
    return DrawText(
        *dc, kept->UnitCount(), *rect, format, params,
        [kept](const FontLibrary::Lock& held, SizedFont& font, const LayoutOptions& options) -> TextLayout& {
            return kept->LayoutIn(held, font, options);
        });
}

int GetMissingGlyphCharactersW(HFONT font, LPCWSTR text, int cchText, DWORD* characters, int capacity)
{
    Font* found = Font::FromHandle(font);
    if (found == nullptr || cchText < -1 || (text == nullptr && cchText != 0) || capacity < 0 ||
        (characters == nullptr && capacity != 0))
        return -1;
    const std::u16string_view view =
        cchText == -1 ? std::u16string_view(text) : std::u16string_view(text, size_t(cchText));
    const FontLibrary::Lock lock = FontLibrary::Instance().Acquire();
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    int count = 0;
    for (const pistevo::text::CodePoint& character : CodePoints::Of(view)) {
        const char32_t value = character.value;
        // Shaping hides format characters whatever the face.
        if (value == u'\r' || value == u'\n' ||
            hb_unicode_general_category(unicode, value) == HB_UNICODE_GENERAL_CATEGORY_FORMAT)
            continue;
        if (found->Sized().FaceFor(value).HasGlyph(value))
            continue;
        if (count < capacity)
            characters[count] = DWORD(value);
        ++count;
    }
    return count;
}
