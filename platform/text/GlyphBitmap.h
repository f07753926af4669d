#pragma once
// One rasterised glyph: a coverage mask placed relative to the pen position on
// the baseline.

#include <cstdint>
#include <utility>
#include <vector>

namespace pistevo::text {

// Two-level glyphs are hinted for black and white; smoothed ones carry
// greyscale coverage. Both masks hold one byte per pixel (two-level: 0 or 255).
enum class GlyphMode { TwoLevel, Smoothed };

struct GlyphBitmap {
    int left = 0;  // pixels from the pen to the mask's first column
    int top = 0;   // pixels from the baseline up to the mask's first row
    int width = 0;
    int height = 0;
    int advance = 0;                // whole pixels the glyph's own hinting moves the pen by
    std::vector<uint8_t> coverage;  // width x height, row by row
    // Per row, the columns from the first to past the last covered pixel, so
    // that drawing skips the empty sides of the mask.
    std::vector<std::pair<uint16_t, uint16_t>> rowSpans;
    bool solid = true;  // every pixel fully covered or not at all
};

}  // namespace pistevo::text
