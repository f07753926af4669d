#pragma once
// What a size class means on each device: the font size, the height of the
// text's box, how far the glyphs are lifted inside it, and how a scrolling text
// of that size moves. An empty optional leaves the object's own initial value.

#include <optional>

struct EzTextSize {
    int fontPoints;
    int height;
    // Vertical logical origin: the text is drawn this many pixels higher.
    int logicalY;
    std::optional<int> fontWeight;
    std::optional<int> speed;          // pixels per second
    std::optional<int> stepThreshold;  // least whole pixels moved at once
};

// Monochrome 160 x 43 screen. A code outside the table gets the large font
// with the scrolling left as the object initialised it.
const EzTextSize& MonoTextSize(int sizeCode);

// Colour 320 x 240 screen; its scrolling texts always move pixel by pixel.
// The weight of a colour text comes from the caller, not from the size.
const EzTextSize& ColorTextSize(int sizeCode);
