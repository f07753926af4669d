#pragma once
// Copies or alpha-blends a bitmap into the object's rectangle. The bitmap is
// borrowed: its owner (the background-image holder) releases it.

#include "lcd/objects/CLCDBase.h"

class CLCDBitmap : public CLCDBase {
public:
    // The source is the logical size taken from the bitmap's top-left corner.
    void OnDraw(CLCDGfxBase& gfx) override;

    void SetBitmap(HBITMAP newBitmap);
    // Whether drawing the bitmap sets every pixel of the surface: visible, at
    // the surface's corner, unscaled, copied, as large as the surface, and,
    // on a colour surface, opaque in every pixel.
    BOOL CoversSurface(CLCDGfxBase& gfx);

protected:
    HBITMAP bitmap = nullptr;
    DWORD rasterOperation = SRCCOPY;
    // Scale of the destination rectangle; within 0.001 of 1 counts as unscaled.
    float zoom = 1.0f;
    // Blend with the bitmap's per-pixel (premultiplied) alpha.
    BOOL alpha = TRUE;

private:
    // Onto a colour surface: copied or blended, scaled by the zoom.
    void Transfer(HDC target, HDC source);
    // Whether every pixel of the bitmap has alpha 255, so that blending it is
    // copying it. Read once per bitmap: the bitmap's owner does not change
    // its pixels while it lends it.
    bool Opaque();
    bool Unscaled() const;

    enum class Opacity { Unknown, Opaque, Translucent };
    Opacity opacity = Opacity::Unknown;
};
