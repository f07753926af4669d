#include "lcd/objects/CLCDBitmap.h"

#include <cmath>

#include "lcd/device/CLCDGfxBase.h"

void CLCDBitmap::SetBitmap(HBITMAP newBitmap)
{
    Change(bitmap, newBitmap);
}

void CLCDBitmap::OnDraw(CLCDGfxBase& gfx)
{
    if (bitmap == nullptr)
        return;
    const HDC target = gfx.GetHDC();
    const HDC source = CreateCompatibleDC(target);
    if (source == nullptr)
        return;
    const HGDIOBJ previous = SelectObject(source, bitmap);

    // A monochrome surface takes a plain copy, whatever the zoom and alpha. Only
    // the record's format word matters here: taking the whole record would copy
    // the picture once more per frame, and the frame's last copy overwrites it.
    if (gfx.GetDeviceBitmapFormat() == BitmapFormatMono)
        BitBlt(target, 0, 0, logicalSize.cx, logicalSize.cy, source, 0, 0, rasterOperation);
    else
        Transfer(target, source);

    SelectObject(source, previous);
    DeleteDC(source);
}

void CLCDBitmap::Transfer(HDC target, HDC source)
{
    const int w = logicalSize.cx;
    const int h = logicalSize.cy;
    const bool unscaled = std::fabs(1.0f - zoom) < 0.001f;
    if (unscaled && !alpha) {
        BitBlt(target, 0, 0, w, h, source, 0, 0, rasterOperation);
        return;
    }
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, static_cast<BYTE>(alpha ? AC_SRC_ALPHA : 0)};
    if (unscaled) {
        AlphaBlend(target, 0, 0, w, h, source, 0, 0, w, h, blend);
        return;
    }
    const int scaledWidth = static_cast<int>(w * zoom);
    const int scaledHeight = static_cast<int>(h * zoom);
    AlphaBlend(target, 0, 0, scaledWidth, scaledHeight, source, 0, 0, w, h, blend);
}
