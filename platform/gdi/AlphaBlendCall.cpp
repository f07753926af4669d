// AlphaBlend: source over destination with a constant alpha and, with
// AC_SRC_ALPHA, the source's own premultiplied alpha; stretched by sampling the
// source pixel under each destination pixel's centre.

#include "platform/win32/gdi.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Pixels.h"

#include <cstring>

using gdi::DeviceContext;
using gdi::DibSection;

namespace {

struct Mapping {
    RECT dest;    // unclipped, device units
    RECT source;  // device units of the source bitmap
    int SourceX(int x) const
    {
        return source.left + Sample(x - dest.left, source.right - source.left, dest.right - dest.left);
    }
    int SourceY(int y) const
    {
        return source.top + Sample(y - dest.top, source.bottom - source.top, dest.bottom - dest.top);
    }
    bool Unscaled() const
    {
        return source.right - source.left == dest.right - dest.left &&
               source.bottom - source.top == dest.bottom - dest.top;
    }
    static int Sample(int i, int sourceSize, int destSize)
    {
        // Unscaled, as every frame's background is: no division per row.
        if (sourceSize == destSize)
            return i;
        return static_cast<int>((2 * static_cast<int64_t>(i) + 1) * sourceSize / (2 * static_cast<int64_t>(destSize)));
    }
};

// Four pixels a vector and two vectors a step, AND-ed together: the opaque
// background is scanned on every colour frame, and this form compiles to SIMD
// and costs next to nothing beside the row's copy.
using Pixels4 = uint32_t __attribute__((vector_size(16)));

bool RowOpaque(const uint8_t* row, int count)
{
    Pixels4 a = {~0u, ~0u, ~0u, ~0u}, b = a;
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        Pixels4 x, y;
        std::memcpy(&x, row + 4 * i, sizeof x);
        std::memcpy(&y, row + 4 * i + 16, sizeof y);
        a &= x;
        b &= y;
    }
    a &= b;
    uint32_t all = a[0] & a[1] & a[2] & a[3];
    for (; i < count; ++i) {
        uint32_t p;
        std::memcpy(&p, row + 4 * i, 4);
        all &= p;
    }
    return (all >> 24) == 0xFF;
}

// A source pixel that hides the destination entirely: the blend would give it unchanged.
bool Covers(uint32_t source, const BLENDFUNCTION& blend)
{
    return blend.SourceConstantAlpha == 255 && ((blend.AlphaFormat & AC_SRC_ALPHA) == 0 || (source >> 24) == 255);
}

// With per-pixel alpha the source, every channel first scaled by the constant
// alpha, goes over the destination by its own alpha. Without it the constant
// alone weighs source against destination, each channel rounded once: scaling
// the source first would round twice and come out one higher in about a
// quarter of the cases.
uint32_t Blend(uint32_t source, uint32_t dest, const BLENDFUNCTION& blend)
{
    if ((blend.AlphaFormat & AC_SRC_ALPHA) == 0)
        return gdi::Mix(source, dest, blend.SourceConstantAlpha);
    const uint32_t scaled =
        blend.SourceConstantAlpha == 255 ? source : gdi::ScalePixel(source, blend.SourceConstantAlpha);
    return gdi::BlendOver(scaled, dest);
}

// A whole row of an opaque unscaled 32-bit source is a copy.
bool CopyRow(DibSection& dst, const DibSection& src, const Mapping& m, const RECT& r, int y, const BLENDFUNCTION& blend)
{
    if (!m.Unscaled() || dst.BitCount() != 32 || src.BitCount() != 32 || blend.SourceConstantAlpha != 255)
        return false;
    const uint8_t* from = src.Row(m.SourceY(y)) + 4 * m.SourceX(r.left);
    const int count = r.right - r.left;
    if ((blend.AlphaFormat & AC_SRC_ALPHA) != 0 && !RowOpaque(from, count))
        return false;
    std::memcpy(dst.Row(y) + 4 * r.left, from, 4 * static_cast<size_t>(count));
    return true;
}

// Per-pixel alpha between 32-bit rows, unscaled and at full constant alpha: the
// blend alone, without the format conversions of the general path.
bool BlendRow32(DibSection& dst, const DibSection& src, const Mapping& m, const RECT& r, int y,
                const BLENDFUNCTION& blend)
{
    if (!m.Unscaled() || dst.BitCount() != 32 || src.BitCount() != 32 || blend.SourceConstantAlpha != 255 ||
        (blend.AlphaFormat & AC_SRC_ALPHA) == 0)
        return false;
    const uint8_t* from = src.Row(m.SourceY(y)) + 4 * m.SourceX(r.left);
    uint8_t* to = dst.Row(y) + 4 * r.left;
    for (int i = 0; i < r.right - r.left; ++i) {
        uint32_t s, d;
        std::memcpy(&s, from + 4 * i, 4);
        std::memcpy(&d, to + 4 * i, 4);
        const uint32_t out = (s >> 24) == 255 ? s : gdi::BlendOver(s, d);
        std::memcpy(to + 4 * i, &out, 4);
    }
    return true;
}

void BlendRow(DibSection& dst, const DibSection& src, const Mapping& m, const RECT& r, int y,
              const BLENDFUNCTION& blend)
{
    if (BlendRow32(dst, src, m, r, y, blend))
        return;
    const uint8_t* from = src.Row(m.SourceY(y));
    uint8_t* to = dst.Row(y);
    for (int x = r.left; x < r.right; ++x) {
        const uint32_t s = gdi::ReadPixel(src, from, m.SourceX(x));
        const uint32_t out = Covers(s, blend) ? s : Blend(s, gdi::ReadPixel(dst, to, x), blend);
        gdi::WriteValue(dst, to, x, gdi::ConvertPixel(dst, out));
    }
}

bool Valid(const BLENDFUNCTION& blend, const DibSection& src)
{
    if (blend.BlendOp != AC_SRC_OVER || blend.BlendFlags != 0 || (blend.AlphaFormat & ~AC_SRC_ALPHA) != 0)
        return false;
    // Per-pixel alpha needs a source that has an alpha byte.
    return (blend.AlphaFormat & AC_SRC_ALPHA) == 0 || src.BitCount() == 32;
}

}  // namespace

BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, int sourceWidth,
                int sourceHeight, BLENDFUNCTION blend)
{
    DeviceContext* dc = DeviceContext::FromHandle(dest);
    DeviceContext* sc = DeviceContext::FromHandle(source);
    if (dc == nullptr || sc == nullptr || width < 0 || height < 0 || sourceWidth < 0 || sourceHeight < 0)
        return FALSE;
    DibSection& dst = dc->Target();
    const DibSection& src = sc->Target();
    if (&dst == &src || !Valid(blend, src))
        return FALSE;
    const POINT d = dc->ToDevice(x, y);
    const POINT s = sc->ToDevice(sourceX, sourceY);
    const Mapping m{RECT{d.x, d.y, d.x + width, d.y + height}, RECT{s.x, s.y, s.x + sourceWidth, s.y + sourceHeight}};
    // The source rectangle must lie within the source bitmap.
    if (s.x < 0 || s.y < 0 || m.source.right > src.Width() || m.source.bottom > src.Height())
        return FALSE;
    if (width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0)
        return TRUE;
    const RECT r = gdi::Intersect(m.dest, dc->EffectiveClip());
    for (int row = r.top; row < r.bottom; ++row)
        if (!CopyRow(dst, src, m, r, row, blend))
            BlendRow(dst, src, m, r, row, blend);
    return TRUE;
}
