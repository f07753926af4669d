#pragma once
// An icon: a mask and a colour image of one size, copied from the bitmaps it was
// made from. Drawn with DrawIconEx, freed with DestroyIcon.

#include "platform/gdi/GdiObject.h"

#include <cstdint>
#include <vector>

namespace gdi {

class Icon : public GdiObject {
public:
    // `colors` are width x height pixels, top row first, 0xAARRGGBB with the
    // colours premultiplied by alpha; `mask` holds 1 where the destination shows
    // through. `hasAlpha` says whether the alpha bytes mean anything. A shared
    // icon lives as long as the process: DestroyIcon leaves it.
    Icon(int width, int height, std::vector<uint32_t> colors, std::vector<uint8_t> mask, bool hasAlpha,
         bool shared = false);

    int Width() const { return width; }
    int Height() const { return height; }
    bool HasAlpha() const { return hasAlpha; }
    uint32_t Color(int x, int y) const { return colors[static_cast<size_t>(y) * width + x]; }
    bool Masked(int x, int y) const { return mask[static_cast<size_t>(y) * width + x] != 0; }

    HICON Handle() { return reinterpret_cast<HICON>(GdiObject::Handle()); }
    static Icon* FromHandle(HICON icon);

private:
    int width;
    int height;
    std::vector<uint32_t> colors;
    std::vector<uint8_t> mask;
    bool hasAlpha;
};

}  // namespace gdi
