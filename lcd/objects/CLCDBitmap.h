#pragma once
// Copies or alpha-blends a bitmap into the object's rectangle. The bitmap is
// borrowed: its owner (the background-image holder) releases it.

#include "lcd/objects/CLCDBase.h"

class CLCDBitmap : public CLCDBase {
public:
    // The source is the logical size taken from the bitmap's top-left corner.
    void OnDraw(CLCDGfxBase& gfx) override;

    void SetBitmap(HBITMAP newBitmap);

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
};
