#pragma once
// Draws an icon, mask then image, at a fixed size of its own. The icon is
// borrowed from the page layout that loaded it. The parent's clip (the object's
// size) cuts anything beyond the object's rectangle.

#include "lcd/objects/CLCDBase.h"

class CLCDIcon : public CLCDBase {
public:
    // Inverting covers the whole icon square, the parts its mask leaves
    // transparent included.
    void OnDraw(CLCDGfxBase& gfx) override;

    void SetIcon(HICON newIcon, int width, int height);

protected:
    HICON icon = nullptr;
    int iconWidth = 16;
    int iconHeight = 16;
};
