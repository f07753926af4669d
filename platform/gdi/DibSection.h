#pragma once
// A DIB section: the bitmap object the system draws into, owning its pixel memory.
// Rows are addressed top to bottom whatever the memory order.

#include "platform/gdi/GdiObject.h"
#include "platform/win32/gdi.h"

#include <array>
#include <cstdint>
#include <memory>

namespace gdi {

class DibSection : public GdiObject {
public:
    // A zeroed bitmap of 8 (palettised) or 32 bits per pixel; null when the
    // header asks for anything else or the memory cannot be had.
    static DibSection* Create(const BITMAPINFO& info);
    // The same over memory of the caller's (a file mapping's), `offset` bytes
    // in, a multiple of four; null when the picture does not fit in it. The
    // pixels are left as they are, and the memory is held as long as the bitmap.
    static DibSection* Create(const BITMAPINFO& info, std::shared_ptr<uint8_t[]> memory, size_t memoryBytes,
                              size_t offset);
    // The 1 by 1 bitmap that a new memory device context holds, part of the
    // context itself: a stock object, which DeleteObject leaves alone.
    struct DefaultBitmap {};
    static constexpr DefaultBitmap defaultBitmap{};
    explicit DibSection(DefaultBitmap);
    // A private copy of the pixels and palette; null when the memory cannot be had.
    std::unique_ptr<DibSection> Clone() const;

    int Describe(int size, void* out) const override;

    int Width() const { return width; }
    int Height() const { return height; }
    int Stride() const { return stride; }
    int BitCount() const { return bitCount; }
    bool TopDown() const { return topDown; }
    uint8_t* Bits() { return pixels; }
    const uint8_t* Bits() const { return pixels; }
    const std::array<RGBQUAD, 256>& Palette() const { return palette; }
    int PaletteSize() const { return paletteSize; }

    // Row y, counted from the top of the picture.
    uint8_t* Row(int y) { return pixels + RowOffset(y); }
    const uint8_t* Row(int y) const { return pixels + RowOffset(y); }

    // The stored value of a colour: the nearest palette index (lowest on a tie)
    // on 8 bits, blue-green-red with a fourth byte of 0 on 32.
    uint32_t MapColor(COLORREF color) const;
    // The colour of a stored 8-bit index.
    COLORREF IndexColor(uint8_t index) const;

private:
    DibSection(int width, int height, int bitCount, bool topDown, bool stock);
    ptrdiff_t RowOffset(int y) const;
    // Collects the first index of each distinct palette colour, so that MapColor
    // searches the few colours a palette really has (two on the surfaces).
    void IndexPalette();

    int width;
    int height;
    int bitCount;
    bool topDown;
    int stride;
    int paletteSize = 0;
    std::array<RGBQUAD, 256> palette{};
    std::array<uint8_t, 256> distinctIndices{};
    int distinctCount = 0;
    // Pixel memory starts on a cache line, so that the copies and fills of
    // whole pictures run at their best and never at an odd distance.
    struct AlignedFree {
        void operator()(uint8_t* memory) const;
    };
    static uint8_t* AllocatePixels(size_t bytes);
    // A bitmap of the header's size and palette, without pixel memory.
    static DibSection* Describing(const BITMAPINFO& info);
    std::unique_ptr<uint8_t[], AlignedFree> storage;
    std::shared_ptr<uint8_t[]> sharedStorage;
    uint8_t* pixels = nullptr;
    uint8_t defaultPixel[4]{};
};

}  // namespace gdi
