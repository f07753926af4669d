#pragma once
// The glyphs of one run (one face, one script, one direction) as HarfBuzz
// shaped it.

#include "platform/text/TextRun.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace pistevo::text {

class SizedFont;

struct ShapedGlyph {
    SizedFont* font = nullptr;  // the face the glyph id belongs to
    uint32_t id = 0;
    uint32_t unit = 0;  // index of the first UTF-16 unit of its cluster in the paragraph
    int advance = 0;    // whole pixels
    int xOffset = 0;
    int yOffset = 0;  // pixels up from the baseline
};

struct ShapedRun {
    TextRun run;
    std::vector<ShapedGlyph> glyphs;  // from the left as drawn: in a right-to-left run the last character's first

    // Shapes the run's units with the rest of the paragraph as context, so
    // that letters join across the edge of the run. Scripts that GDI draws
    // glyph by glyph get neither kerning nor ligatures; the others (Arabic,
    // Hebrew, the Indic and South-East Asian scripts) the features their
    // shaping needs.
    static ShapedRun Shape(const TextRun& run, std::u16string_view paragraph);
};

}  // namespace pistevo::text
