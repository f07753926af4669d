/*
 * Helpers that read a font's record and edit one field in place; creating the new font is left to
 * the caller.
 */
#include "lcd/objects/LogfontEdit.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace logfont_edit {

LOGFONTW Of(HFONT font)
{
    LOGFONTW logfont{};
    GetObjectW(font, sizeof(logfont), &logfont);
    return logfont;
}

void SetFaceName(LOGFONTW& logfont, const WCHAR* faceName)
{
    const std::u16string_view name(faceName);
    std::fill(std::begin(logfont.lfFaceName), std::end(logfont.lfFaceName), u'\0');
    name.copy(logfont.lfFaceName, std::min<size_t>(name.size(), LF_FACESIZE - 1));
}

void SetPointSize(LOGFONTW& logfont, int points)
{
    // Negative means character height, not cell height: 8 points give 10.67, rounded to -11.
    logfont.lfHeight = -MulDiv(points, 96, 72);
}

}  // namespace logfont_edit
