/*
 * Draws a borrowed picture in one of three ways: a plain copy, a blend at its own size, or a
 * scaled blend. The surface's format is tested first, then zoom and alpha. The answer of the pixel
 * scan in Opaque is cached until another bitmap handle is set, and it serves both the drawing and
 * CoversSurface.
 */
#include "lcd/objects/CLCDBitmap.h"

#include <cmath>
#include <cstdlib>

#include "lcd/surfaces/CLCDGfxBase.h"

void CLCDBitmap::SetBitmap(HBITMAP newBitmap)
{
    // The cached scan belongs to the old handle; setting the same handle again keeps it.
    if (newBitmap != bitmap)
        opacity = Opacity::Unknown;
    Change(bitmap, newBitmap);
}

bool CLCDBitmap::Opaque()
{
    if (opacity == Opacity::Unknown) {
        // Set before the checks, so a bitmap that can't be examined counts as translucent and
        // isn't queried again.
        opacity = Opacity::Translucent;
        BITMAP picture{};
        // GetObjectW gives a pixel pointer only for a DIB section; other bitmaps leave bmBits
        // null.
        if (GetObjectW(bitmap, sizeof picture, &picture) == sizeof picture && picture.bmBitsPixel == 32 &&
            picture.bmBits != nullptr) {
            // Rows are bmWidthBytes apart and a pixel takes four bytes, alpha last; one value
            // below 255 ends the scan after its row.
            const auto* row = static_cast<const BYTE*>(picture.bmBits);
            bool all = true;
            for (LONG y = 0; y < picture.bmHeight && all; ++y, row += picture.bmWidthBytes) {
                for (LONG x = 0; x < picture.bmWidth; ++x)
                    all = all && row[4 * x + 3] == 255;
            }
            opacity = all ? Opacity::Opaque : Opacity::Translucent;
        }
    }
    return opacity == Opacity::Opaque;
}

bool CLCDBitmap::Unscaled() const
{
    return std::fabs(1.0f - zoom) < 0.001f;
}

BOOL CLCDBitmap::CoversSurface(CLCDGfxBase& gfx)
{
    if (bitmap == nullptr || !IsVisible() || rasterOperation != SRCCOPY || !Unscaled())
        return FALSE;
    if (origin.x != 0 || origin.y != 0 || logicalOrigin.x != 0 || logicalOrigin.y != 0)
        return FALSE;
    if (logicalSize.cx < gfx.GetWidth() || logicalSize.cy < gfx.GetHeight())
        return FALSE;
    BITMAP picture{};
    // The height is compared by magnitude, so its sign doesn't matter.
    if (GetObjectW(bitmap, sizeof picture, &picture) != sizeof picture || picture.bmWidth < gfx.GetWidth() ||
        std::abs(picture.bmHeight) < gfx.GetHeight())
        return FALSE;
    // The format is tested first, because a monochrome surface ignores alpha and so needs no pixel
    // scan.
    return gfx.GetDeviceBitmapFormat() == BitmapFormatMono || Opaque() ? TRUE : FALSE;
}

void CLCDBitmap::OnDraw(CLCDGfxBase& gfx)
{
    if (bitmap == nullptr)
        return;
    const HDC target = gfx.GetHDC();
    const HDC source = CreateCompatibleDC(target);
    if (source == nullptr)
        return;
    SelectObject(source, bitmap);

    // A monochrome surface takes a plain copy, whatever the zoom and alpha. Only
    // the record's format word matters here: taking the whole record would copy
    // the picture once more per frame, and the frame's last copy overwrites it.
    if (gfx.GetDeviceBitmapFormat() == BitmapFormatMono)
        BitBlt(target, 0, 0, logicalSize.cx, logicalSize.cy, source, 0, 0, rasterOperation);
    else
        Transfer(target, source);

    // Deleting the context deselects the picture, which stays the caller's.
    DeleteDC(source);
}

void CLCDBitmap::Transfer(HDC target, HDC source)
{
    const int w = logicalSize.cx;
    const int h = logicalSize.cy;
    const bool unscaled = Unscaled();
    // An opaque picture blends as it copies.
    if (unscaled && (!alpha || Opaque())) {
        BitBlt(target, 0, 0, w, h, source, 0, 0, rasterOperation);
        return;
    }
    // The constant alpha of 255 leaves per-pixel alpha as the only source of transparency; with
    // alpha off, the blend simply overwrites.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, static_cast<BYTE>(alpha ? AC_SRC_ALPHA : 0)};
    if (unscaled) {
        AlphaBlend(target, 0, 0, w, h, source, 0, 0, w, h, blend);
        return;
    }
    // Fractions are cut off: a width of 5 at zoom 0.5 gives 2.
    const int scaledWidth = static_cast<int>(w * zoom);
    const int scaledHeight = static_cast<int>(h * zoom);
    AlphaBlend(target, 0, 0, scaledWidth, scaledHeight, source, 0, 0, w, h, blend);
}
