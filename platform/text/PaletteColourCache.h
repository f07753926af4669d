#pragma once
// Remembers which palette index a colour became on a palettised DIB: finding
// the nearest of 256 entries costs more than drawing a short text, and every
// text draws in the same few colours. An entry holds a copy of the palette it
// was found in, so a new DIB at the address of a deleted one, with another
// palette, never reads a stale index. Used with the FontLibrary lock held.

#include "platform/gdi/DibSection.h"

#include <array>
#include <cstdint>

namespace pistevo::text {

class PaletteColourCache {
public:
    uint32_t Map(const gdi::DibSection& dib, COLORREF colour);

private:
    struct Entry {
        const gdi::DibSection* dib = nullptr;
        COLORREF colour = 0;
        uint32_t value = 0;
        std::array<RGBQUAD, 256> palette{};
    };
    static constexpr size_t kEntries = 4;

    std::array<Entry, kEntries> entries{};
    size_t next = 0;
};

}  // namespace pistevo::text
