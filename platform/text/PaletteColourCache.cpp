/*
 * Maps a colour to a DIB's pixel value, remembering four palette searches and overwriting the
 * oldest on a miss.
 */
#include "platform/text/PaletteColourCache.h"

#include <cstring>

namespace pistevo::text {

uint32_t PaletteColourCache::Map(const gdi::DibSection& dib, COLORREF colour)
{
    if (dib.BitCount() != 8)
        return dib.MapColor(colour);
    for (const Entry& entry : entries) {
        // The cheap comparisons come first, so the palette's 1024 bytes are compared only for a
        // likely entry.
        if (entry.dib == &dib && entry.colour == colour &&
            std::memcmp(entry.palette.data(), dib.Palette().data(), sizeof(entry.palette)) == 0)
            return entry.value;
    }
    Entry& entry = entries[next];
    next = (next + 1) % kEntries;
    entry = {&dib, colour, dib.MapColor(colour), dib.Palette()};
    return entry.value;
}

}  // namespace pistevo::text
