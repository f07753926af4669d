#pragma once
// The glyphs of one paragraph as HarfBuzz shaped them, with what line
// breaking needs: the advance that each UTF-16 unit contributes.

#include <cstdint>
#include <string_view>
#include <vector>

namespace pistevo::text {

class SizedFont;

struct ShapedGlyph {
    uint32_t id = 0;
    uint32_t unit = 0;  // index of the first UTF-16 unit of its cluster
    int advance = 0;    // whole pixels
    int xOffset = 0;
    int yOffset = 0;    // pixels up from the baseline
};

struct ShapedRun {
    std::vector<ShapedGlyph> glyphs;  // in logical order, units ascending
    std::vector<int> unitAdvances;    // one per UTF-16 unit of the paragraph

    // Shapes left to right with kerning and ligatures off, as GDI draws.
    static ShapedRun shape(SizedFont& font, std::u16string_view paragraph);
};

}  // namespace pistevo::text
