#pragma once
// One rasterised glyph: a mask placed relative to the pen position on the
// baseline.

#include <cstdint>
#include <utility>
#include <vector>

namespace pistevo::text {

// Two-level glyphs are hinted for black and white; smoothed ones carry
// greyscale coverage.
enum class GlyphMode { TwoLevel, Smoothed };

struct GlyphBitmap {
    int left = 0;  // pixels from the pen to the mask's first column
    int top = 0;   // pixels from the baseline up to the mask's first row
    int width = 0;
    int height = 0;
    int advance = 0;    // whole pixels the glyph's own hinting moves the pen by
    bool solid = true;  // every pixel fully covered or not at all
    // A solid glyph (every two-level one) is only where it is drawn: per row,
    // wordsPerRow words whose bit i of word w says that column 64w + i is
    // covered, so that drawing touches a bit per pixel and visits only the
    // covered ones.
    int wordsPerRow = 0;
    std::vector<uint64_t> bits;
    // Any other glyph keeps its greyscale coverage, one byte per pixel,
    // width x height, row by row, and per row the columns from the first to
    // past the last covered pixel, so that drawing skips the empty sides.
    std::vector<uint8_t> coverage;
    std::vector<std::pair<uint16_t, uint16_t>> rowSpans;
};

}  // namespace pistevo::text
