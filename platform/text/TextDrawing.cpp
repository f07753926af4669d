/*
 * Turns a call's rectangle, flags and margins into layout options, then measures or paints the
 * resulting layout. Both paths use the same TextLayout, so the options must come from optionsFor()
 * with the same arguments that run() gets.
 */
#include "platform/text/TextDrawing.h"

#include "platform/text/TextPainter.h"
#include "platform/win32/text.h"

#include <cassert>

namespace pistevo::text {

bool TextDrawing::supportsFormat(UINT format)
{
    constexpr UINT kImplemented = DT_CENTER | DT_RIGHT | DT_WORDBREAK | DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX;
    return (format & ~kImplemented) == 0 && (format & DT_NOPREFIX) != 0;
}

LayoutOptions TextDrawing::optionsFor(const RECT& rect, UINT format, const DRAWTEXTPARAMS* params)
{
    const int margins = params ? params->iLeftMargin + params->iRightMargin : 0;
    // Margins narrow the wrapping width: a rectangle 100 wide with margins of 5 and 5 wraps at 90.
    return LayoutOptions{(format & DT_SINGLELINE) != 0, (format & DT_WORDBREAK) != 0,
                         rect.right - rect.left - margins}
        .effective();
}

int TextDrawing::run(const FontLibrary::Lock& held, SizedFont& font, std::u16string_view text, RECT& rect,
                     UINT format, DRAWTEXTPARAMS* params, const TextTarget* target)
{
    const LayoutOptions options = optionsFor(rect, format, params);
    TextLayout& layout = *FontLibrary::instance().layouts(held).layout(font, text, options);
    return run(layout, text.size(), rect, format, params, target);
}

int TextDrawing::run(TextLayout& layout, size_t unitCount, RECT& rect, UINT format, DRAWTEXTPARAMS* params,
                     const TextTarget* target)
{
    assert(supportsFormat(format));
    const int leftMargin = params ? params->iLeftMargin : 0;
    const int rightMargin = params ? params->iRightMargin : 0;
    // Reports the full unit count, when only measuring too.
    if (params)
        params->uiLengthDrawn = UINT(unitCount);

    // Measuring wins even when a target is given. Left and top stay put: left 10, margins 5 and 5
    // and a widest line of 80 put right at 100.
    if (format & DT_CALCRECT) {
        rect.right = rect.left + leftMargin + layout.widestLine() + rightMargin;
        rect.bottom = rect.top + layout.height();
    } else if (target) {
        TextPainter::draw(*target, layout, {rect, leftMargin, rightMargin, format & (DT_CENTER | DT_RIGHT)});
    }
    return layout.height();
}

}  // namespace pistevo::text
