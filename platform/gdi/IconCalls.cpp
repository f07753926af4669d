// Icons: made from a mask and a colour bitmap, drawn with DrawIconEx.

#include "platform/win32/gdi.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Icon.h"
#include "platform/gdi/Pixels.h"

#include <new>

using gdi::DeviceContext;
using gdi::DibSection;
using gdi::Icon;

namespace {

// The downcast to DibSection rests on asking FromHandle for the Bitmap kind; change the two
// together.
const DibSection* Bitmap(HBITMAP handle)
{
    return static_cast<const DibSection*>(
        gdi::GdiObject::FromHandle(static_cast<void*>(handle), gdi::ObjectKind::Bitmap));
}

// Picks the icon pixel under the centre of drawn pixel i. With a 32-pixel icon drawn 16 wide, i =
// 0 gives 1 * 32 / 32 = 1 and i = 15 gives 31 * 32 / 32 = 31. For i from 0 to drawnSize - 1 the
// result stays inside the icon, and the 64-bit product keeps large sizes from overflowing.
int Sample(int i, int iconSize, int drawnSize)
{
    return static_cast<int>((2 * static_cast<int64_t>(i) + 1) * iconSize / (2 * static_cast<int64_t>(drawnSize)));
}

// One destination pixel under the icon pixel that covers it.
uint32_t Draw(const DibSection& dst, uint32_t value, const Icon& icon, int ix, int iy, UINT flags)
{
    const uint32_t color = icon.Color(ix, iy);
    // DI_NORMAL is DI_MASK and DI_IMAGE together, so both bits must be set to blend; the alpha
    // then replaces the mask altogether.
    if (icon.HasAlpha() && (flags & DI_NORMAL) == DI_NORMAL) {
        return gdi::ConvertPixel(dst, gdi::BlendOver(color, gdi::ValuePixel(dst, value)));
    }
    // The classic AND then XOR: an unmasked pixel is cleared first, so the XOR below leaves
    // exactly the icon's colour. A masked pixel keeps the destination, which black leaves
    // unchanged and other colours invert in part.
    if ((flags & DI_MASK) != 0 && !icon.Masked(ix, iy))
        value = 0;
    if ((flags & DI_IMAGE) != 0)
        value ^= dst.MapColor(gdi::ToColorref(color));
    return value;
}

}  // namespace

HICON CreateIconIndirect(PICONINFO info)
{
    if (info == nullptr)
        return nullptr;
    const DibSection* color = Bitmap(info->hbmColor);
    const DibSection* mask = Bitmap(info->hbmMask);
    if (color == nullptr || mask == nullptr || mask->Width() != color->Width() || mask->Height() != color->Height())
        return nullptr;
    const int w = color->Width(), h = color->Height();
    std::vector<uint32_t> colors(static_cast<size_t>(w) * h);
    std::vector<uint8_t> masked(colors.size());
    bool hasAlpha = false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            const uint32_t pixel = gdi::ReadPixel(*color, color->Row(y), x);
            // Only a 32-bit colour bitmap has an alpha byte; a palette's fourth byte is not one.
            colors[i] = color->BitCount() == 32 ? pixel : pixel & 0x00FFFFFF;
            masked[i] = (gdi::ReadPixel(*mask, mask->Row(y), x) & 0x00FFFFFF) != 0;
            hasAlpha = hasAlpha || (colors[i] >> 24) != 0;
        }
    // This waits until all pixels are read, because a bitmap whose alpha bytes are all zero counts
    // as having no alpha, and multiplying by them would turn it black. For example, 0x80FF0000
    // becomes 0x80800000.
    if (hasAlpha)
        for (uint32_t& c : colors)
            c = gdi::Premultiply(c);
    auto* icon = new (std::nothrow) Icon(w, h, std::move(colors), std::move(masked), hasAlpha);
    return icon != nullptr ? icon->Handle() : nullptr;
}

BOOL DrawIconEx(HDC hdc, int x, int y, HICON handle, int width, int height, UINT, HBRUSH flickerFreeBrush, UINT flags)
{
    DeviceContext* dc = DeviceContext::FromHandle(hdc);
    const Icon* icon = Icon::FromHandle(handle);
    // Flicker-free drawing through a brush is not offered: nothing here flickers.
    if (dc == nullptr || icon == nullptr || flickerFreeBrush != nullptr || width < 0 || height < 0)
        return FALSE;
    if (width == 0)
        width = icon->Width();
    if (height == 0)
        height = icon->Height();
    const POINT d = dc->ToDevice(x, y);
    // Clipping narrows only the loops. Sampling still counts from d, the unclipped corner, so a
    // partly hidden icon is neither shifted nor rescaled.
    const RECT r = gdi::Intersect(RECT{d.x, d.y, d.x + width, d.y + height}, dc->EffectiveClip());
    DibSection& dst = dc->Target();
    for (int row = r.top; row < r.bottom; ++row) {
        uint8_t* line = dst.Row(row);
        const int iy = Sample(row - d.y, icon->Height(), height);
        for (int col = r.left; col < r.right; ++col) {
            const int ix = Sample(col - d.x, icon->Width(), width);
            // Draw gets the stored value, not the colour, since its XOR works on palette indices
            // in an 8-bit target.
            gdi::WriteValue(dst, line, col, Draw(dst, gdi::ReadValue(dst, line, col), *icon, ix, iy, flags));
        }
    }
    return TRUE;
}
