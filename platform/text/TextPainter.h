#pragma once
// Draws laid-out lines into a DIB: aligned in the rectangle, cut at it and at
// the target's clip, the cells filled first in opaque mode. Palettised DIBs
// get two-level glyphs; 32-bit DIBs get the mode the face's gasp table asks for
// at this size.

#include "platform/text/TextLayout.h"
#include "platform/text/TextTarget.h"

namespace pistevo::text {

struct TextPlacement {
    RECT rect{};         // logical units: the rectangle the text is clipped to
    int leftMargin = 0;  // pixels kept free inside the rectangle for alignment
    int rightMargin = 0;
    UINT alignment = 0;  // DT_LEFT, DT_CENTER or DT_RIGHT
};

class TextPainter {
public:
    static void Draw(const TextTarget& target, TextLayout& layout, const TextPlacement& placement);

private:
    static int LineStart(const TextPlacement& placement, int lineWidth);
    static void Fill(const TextTarget& target, const RECT& area, uint32_t pixel);
    static void DrawGlyph(const TextTarget& target, const RECT& clip, const GlyphBitmap& glyph, int x, int y);
};

}  // namespace pistevo::text
