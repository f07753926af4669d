/*
 * Checks DrawTextExW's flags, derives layout options from the call, and measures or paints the
 * layout. The Run that takes a font looks up a layout and passes it to the other Run, so both end
 * in the same code. The options must be taken before DT_CALCRECT overwrites the rectangle they
 * depend on.
 */
#include "platform/text/TextDrawing.h"

#include "platform/text/TextPainter.h"
#include "platform/win32/text.h"

#include <cassert>

namespace pistevo::text {

bool TextDrawing::SupportsFormat(UINT format)
{
    constexpr UINT kImplemented = DT_CENTER | DT_RIGHT | DT_WORDBREAK | DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX;
    return (format & ~kImplemented) == 0 && (format & DT_NOPREFIX) != 0;
}

LayoutOptions TextDrawing::OptionsFor(const RECT& rect, UINT format, const DRAWTEXTPARAMS* params)
{
    // Margins narrow the width for wrapping: a rectangle 200 wide with margins of 5 and 5 leaves
    // 190.
    const int margins = params ? params->iLeftMargin + params->iRightMargin : 0;
    return LayoutOptions{(format & DT_SINGLELINE) != 0, (format & DT_WORDBREAK) != 0, rect.right - rect.left - margins}
        .Effective();
}

int TextDrawing::Run(const FontLibrary::Lock& held, SizedFont& font, std::u16string_view text, RECT& rect, UINT format,
                     DRAWTEXTPARAMS* params, const TextTarget* target)
{
    const LayoutOptions options = OptionsFor(rect, format, params);
    TextLayout& layout = *FontLibrary::Instance().Layouts(held).Layout(font, text, options);
    return Run(layout, text.size(), rect, format, params, target);
}

int TextDrawing::Run(TextLayout& layout, size_t unitCount, RECT& rect, UINT format, DRAWTEXTPARAMS* params,
                     const TextTarget* target)
{
    assert(SupportsFormat(format));
    const int leftMargin = params ? params->iLeftMargin : 0;
    const int rightMargin = params ? params->iRightMargin : 0;
    if (params)
        params->uiLengthDrawn = UINT(unitCount);

    if (format & DT_CALCRECT) {
        // The margins are added back around the widest line: left 10, margins 5 and 5 and a line
        // of 120 give right 140.
        rect.right = rect.left + leftMargin + layout.WidestLine() + rightMargin;
        rect.bottom = rect.top + layout.Height();
    } else if (target) {
        TextPainter::Draw(*target, layout, {rect, leftMargin, rightMargin, format & (DT_CENTER | DT_RIGHT)});
    }
    return layout.Height();
}

}  // namespace pistevo::text
