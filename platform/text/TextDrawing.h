#pragma once
// DrawTextExW's work once the device context is resolved: measures or draws a
// text in one sized font, with the layout shared between the two so that what
// DT_CALCRECT reports is what is drawn. Callers hold the FontLibrary lock.

#include "platform/text/FontLibrary.h"
#include "platform/text/TextTarget.h"

#include <string_view>

struct DRAWTEXTPARAMS;

namespace pistevo::text {

class TextDrawing {
public:
    // The flags DrawTextExW implements. DT_NOPREFIX is required: the system
    // never shows prefix underlines.
    static bool SupportsFormat(UINT format);
    // What the layout of a call with this rectangle, flags and margins depends on.
    static LayoutOptions OptionsFor(const RECT& rect, UINT format, const DRAWTEXTPARAMS* params);

    // Returns the text's height. Without a target (or with DT_CALCRECT) it only
    // measures; DT_CALCRECT also stores the extent in `rect`. Looks the layout
    // up in the LayoutCache.
    static int Run(const FontLibrary::Lock& held, SizedFont& font, std::u16string_view text, RECT& rect, UINT format,
                   DRAWTEXTPARAMS* params, const TextTarget* target);
    // The same with the layout of `unitCount` units already at hand, laid out
    // with optionsFor(rect, format, params).
    static int Run(TextLayout& layout, size_t unitCount, RECT& rect, UINT format, DRAWTEXTPARAMS* params,
                   const TextTarget* target);
};

}  // namespace pistevo::text
