// The Win32 text calls: CreateFontIndirectW and DrawTextExW.

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/StockObjects.h"
#include "platform/text/Font.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/PaletteColourCache.h"
#include "platform/text/TextDrawing.h"
#include "platform/win32/text.h"

#include <cassert>
#include <string_view>

using pistevo::text::Font;
using pistevo::text::FontLibrary;
using pistevo::text::PaletteColourCache;
using pistevo::text::TextDrawing;
using pistevo::text::TextTarget;

namespace {

// The GDI core asks the text code for its stock fonts. Registered before main,
// so before any device context selects the system font; this file is linked
// into every program that draws or makes fonts.
const bool stockFontsRegistered = [] {
    gdi::SetStockFontMaker(&Font::MakeStock);
    return true;
}();

TextTarget targetOf(gdi::DeviceContext& dc, PaletteColourCache& colours)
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
    assert(TextDrawing::supportsFormat(format) && "DrawTextExW flag outside the implemented set");
    gdi::DeviceContext* dc = gdi::DeviceContext::FromHandle(hdc);
    if (dc == nullptr || rect == nullptr || cchText < -1 || (text == nullptr && cchText != 0) ||
        !TextDrawing::supportsFormat(format) || (params != nullptr && params->cbSize != sizeof(DRAWTEXTPARAMS)))
        return 0;
    Font* font = Font::FromHandle(dc->State().font);
    if (font == nullptr)
        return 0;

    const std::u16string_view view =
        cchText == -1 ? std::u16string_view(text) : std::u16string_view(text, size_t(cchText));
    const FontLibrary::Lock lock = FontLibrary::instance().lock();
    if (format & DT_CALCRECT)
        return TextDrawing::run(lock, font->Sized(), view, *rect, format, params, nullptr);
    // Guarded by the library's lock like the other text caches.
    static PaletteColourCache colours;
    const TextTarget target = targetOf(*dc, colours);
    return TextDrawing::run(lock, font->Sized(), view, *rect, format, params, &target);
}
