#pragma once
// Builds every text and icon the pages show, with the fixed fonts, box heights,
// offsets and scrolling settings of each device and size class, and appends it
// to a page, which takes ownership. Callers get a non-owning pointer and only
// place (and, on the colour screen, colour) the object.

#include "platform/win32.h"

class CLCDBase;
class CLCDIcon;
class CEzLcdPage;

class CEzTextFactory {
public:
    // Null, with the page unchanged, for an object type that is not a text kind.
    static CLCDBase* AddMonoText(CEzLcdPage& page, int objectType, int sizeCode, int alignment, int width);
    // The colour screen takes the font weight from the caller for every text;
    // 0 asks for the font's default weight.
    static CLCDBase* AddColorText(CEzLcdPage& page, int objectType, int sizeCode, int alignment, int width,
                                  int fontWeight);
    // A 16 x 16 icon; the handle stays the caller's.
    static CLCDIcon* AddIcon(CEzLcdPage& page, HICON icon);
};
