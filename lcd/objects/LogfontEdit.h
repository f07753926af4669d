#pragma once
// The font changes that static and scrolling text share. Each object reads the
// LOGFONTW of its current font, changes one field and makes a new font from the
// result, so every other field of the font stays as it was.

#include "platform/win32.h"

namespace logfont_edit {

// The current font's record; zeroed where the font gives nothing back.
LOGFONTW Of(HFONT font);

// The face name, cut to the 31 units that the record holds before its terminator.
void SetFaceName(LOGFONTW& logfont, const WCHAR* faceName);

// A size in points as a character height at a fixed 96 pixels per inch.
void SetPointSize(LOGFONTW& logfont, int points);

}  // namespace logfont_edit
