#pragma once
// A font as a GDI object: the LOGFONTW it was made from and the sized face
// that face name, weight, slant and height resolved to when it was made.

#include "platform/gdi/GdiObject.h"
#include "platform/win32/text.h"

namespace pistevo::text {

class SizedFont;

class Font : public gdi::GdiObject {
public:
    // Null when no face at all could be loaded.
    static Font* Create(const LOGFONTW& logfont, bool stock = false);
    // The stock fonts: DEFAULT_GUI_FONT ("MS Shell Dlg" at 11 pixels) and
    // SYSTEM_FONT; null for any other id.
    static gdi::GdiObject* MakeStock(int id);
    static Font* FromHandle(HGDIOBJ handle);

    int Describe(int size, void* out) const override;

    const LOGFONTW& Logfont() const { return logfont; }
    SizedFont& Sized() const { return *sized; }

private:
    Font(const LOGFONTW& logfont, SizedFont& sized, bool stock);

    LOGFONTW logfont;
    SizedFont* sized;  // owned by the FontLibrary, which outlives every font
};

}  // namespace pistevo::text
