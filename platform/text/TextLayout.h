#pragma once
// The lines of one text in one font: what DT_CALCRECT reports and what
// drawing places, computed once and shared by both. Characters the font's
// face lacks come from the faces that fill in for it, at the same size, on
// the lines of the font's own height.

#include "platform/text/GlyphBitmap.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace pistevo::text {

class SizedFont;

struct LayoutOptions {
    bool singleLine = false;
    bool wordBreak = false;
    int width = 0;  // the width words break at; unused without word breaking

    // The options as far as a layout depends on them: words break only on
    // more than one line, and the width counts only where they break, so
    // that one layout serves every rectangle.
    LayoutOptions Effective() const;

    bool operator==(const LayoutOptions&) const = default;
};

struct LaidGlyph {
    SizedFont* font = nullptr;  // the text's own face or one filling in for it
    uint32_t id = 0;
    int x = 0;        // pixels from the start of its line
    int y = 0;        // pixels up from the baseline
    int advance = 0;  // what the layout moves the pen by after it
};

struct LayoutLine {
    size_t firstGlyph = 0;
    size_t glyphCount = 0;
    int width = 0;
};

class TextLayout {
public:
    TextLayout(SizedFont& font, std::u16string_view text, const LayoutOptions& options);

    SizedFont& Font() const { return *sizedFont; }
    const std::vector<LayoutLine>& Lines() const { return laidLines; }
    const std::vector<LaidGlyph>& Glyphs() const { return laidGlyphs; }
    int WidestLine() const { return widest; }
    int Height() const;

    // The rasterised glyph of each laid glyph, in the same order, in the mode
    // its face draws in on a palettised or a 32-bit surface; looked up in the
    // faces' caches the first time a kind of surface is drawn, kept after that.
    const std::vector<const GlyphBitmap*>& Bitmaps(bool palettised);

    // How many missing glyphs (glyph 0: a character that no face has) the
    // process's layouts have handed out for drawing, counted once per layout
    // and kind of surface.
    static uint64_t MissingGlyphsDrawn();

private:
    void AddParagraph(std::u16string_view paragraph, const LayoutOptions& options);

    SizedFont* sizedFont;
    std::vector<LaidGlyph> laidGlyphs;
    std::vector<LayoutLine> laidLines;
    std::vector<const GlyphBitmap*> palettisedBitmaps;
    std::vector<const GlyphBitmap*> trueColourBitmaps;
    int widest = 0;
};

}  // namespace pistevo::text
