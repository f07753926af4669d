#pragma once
// How a smoothed glyph's coverage moves a 32-bit pixel towards the text
// colour, as GDI's greyscale text does: the coverage is reduced to 17 levels,
// the faintest two draw nothing and the top one stores the colour, and each
// channel between moves along a fixed ramp that makes light text on a dark
// ground (and dark on light) heavier than a linear mix would.

#include <array>
#include <cstdint>

namespace pistevo::text {

class SmoothedBlend {
public:
    static constexpr int kLevels = 17;

    // 0 to 16: the coverage (0-255) in seventeenths, rounded down.
    static int Level(uint8_t coverage) { return coverage * kLevels / 256; }
    // Whether a pixel at this level is left as it is or takes the text's value.
    static bool LeavesPixel(int level) { return level <= 1; }
    static bool StoresText(int level) { return level == kLevels - 1; }

    // One channel of the destination `below` with the text's value `text`
    // over it at `level`, computed exactly, in integers.
    static uint8_t Channel(uint8_t below, uint8_t text, int level);

    // channel(below, text, level) for every level and destination value of
    // one text value, at [level * 256 + below]: made the first time a text
    // value is drawn and kept, as texts use few colours.
    using ChannelTable = std::array<uint8_t, kLevels * 256>;
    static const ChannelTable& TableFor(uint8_t text);
};

}  // namespace pistevo::text
