// BitBlt and AlphaBlend. Same-format copies and opaque unscaled blends copy whole
// rows; everything else goes pixel by pixel through the generic converters.

#include "platform/win32/gdi.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Pixels.h"

#include <algorithm>
#include <cstring>
#include <vector>

using gdi::DeviceContext;
using gdi::DibSection;

namespace {

bool SamePalette(const DibSection& a, const DibSection& b)
{
    return a.PaletteSize() == b.PaletteSize() &&
           std::memcmp(a.Palette().data(), b.Palette().data(), sizeof(RGBQUAD) * a.PaletteSize()) == 0;
}

// Whether pixels can be copied as bytes from one bitmap to the other.
bool SameFormat(const DibSection& dst, const DibSection& src)
{
    return dst.BitCount() == src.BitCount() && (dst.BitCount() == 32 || SamePalette(dst, src));
}

// Converts source pixels to destination values, remembering the last colour: the
// nearest-index search of a palettised destination is too slow to run per pixel.
class Converter {
public:
    Converter(const DibSection& dst, const DibSection& src) : dst(dst), src(src) {}

    uint32_t operator()(const uint8_t* row, int x)
    {
        const uint32_t argb = gdi::ReadPixel(src, row, x);
        if (!cached || argb != lastColor) {
            lastColor = argb;
            lastValue = gdi::ConvertPixel(dst, argb);
            cached = true;
        }
        return lastValue;
    }

private:
    const DibSection& dst;
    const DibSection& src;
    bool cached = false;
    uint32_t lastColor = 0;
    uint32_t lastValue = 0;
};

uint32_t Combine(DWORD rop, uint32_t dst, uint32_t src)
{
    switch (rop) {
    case SRCAND:
        return dst & src;
    case SRCPAINT:
        return dst | src;
    case SRCINVERT:
        return dst ^ src;
    default:
        return src;
    }
}

// The part of a device rectangle whose pixels lie inside a bitmap once moved by (dx, dy).
RECT InsideSource(const RECT& dest, int dx, int dy, const DibSection& src)
{
    return gdi::Intersect(dest, RECT{-dx, -dy, src.Width() - dx, src.Height() - dy});
}

void CopyRows(DibSection& dst, const DibSection& src, const RECT& r, int dx, int dy)
{
    const int bytes = dst.BitCount() / 8;
    const size_t count = static_cast<size_t>(r.right - r.left) * bytes;
    // Within one bitmap, walk away from the overlap; memmove handles a shared row.
    const bool upwards = &dst == &src && dy < 0;
    for (int i = 0; i < r.bottom - r.top; ++i) {
        const int y = upwards ? r.bottom - 1 - i : r.top + i;
        std::memmove(dst.Row(y) + r.left * bytes, src.Row(y + dy) + (r.left + dx) * bytes, count);
    }
}

// Pixel by pixel: stored values combine as they are between bitmaps of one format
// (palette indices included), and through their colours otherwise.
void CombineRows(DibSection& dst, const DibSection& src, const RECT& r, int dx, int dy, DWORD rop)
{
    const bool same = SameFormat(dst, src);
    Converter convert(dst, src);
    for (int y = r.top; y < r.bottom; ++y) {
        const uint8_t* from = src.Row(y + dy);
        uint8_t* to = dst.Row(y);
        for (int x = r.left; x < r.right; ++x) {
            const uint32_t value = same ? gdi::ReadValue(src, from, x + dx) : convert(from, x + dx);
            gdi::WriteValue(dst, to, x, Combine(rop, gdi::ReadValue(dst, to, x), value));
        }
    }
}

}  // namespace

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop)
{
    DeviceContext* dc = DeviceContext::FromHandle(dest);
    DeviceContext* sc = DeviceContext::FromHandle(source);
    if (dc == nullptr || sc == nullptr)
        return FALSE;
    if (rop != SRCCOPY && rop != SRCAND && rop != SRCPAINT && rop != SRCINVERT)
        return FALSE;
    if (width <= 0 || height <= 0)
        return TRUE;
    const POINT d = dc->ToDevice(x, y);
    const POINT s = sc->ToDevice(sourceX, sourceY);
    const int dx = s.x - d.x, dy = s.y - d.y;
    DibSection& dst = dc->Target();
    const DibSection& src = sc->Target();
    const RECT r =
        InsideSource(gdi::Intersect(RECT{d.x, d.y, d.x + width, d.y + height}, dc->EffectiveClip()), dx, dy, src);
    if (gdi::IsEmpty(r))
        return TRUE;
    if (rop == SRCCOPY && SameFormat(dst, src)) {
        CopyRows(dst, src, r, dx, dy);
    } else if (&dst == &src) {
        // A pixel-by-pixel pass within one bitmap would read what it has just written.
        std::unique_ptr<DibSection> copy = dst.Clone();
        if (!copy)
            return FALSE;
        CombineRows(dst, *copy, r, dx, dy, rop);
    } else {
        CombineRows(dst, src, r, dx, dy, rop);
    }
    return TRUE;
}
