/*
 * Draws a borrowed icon at the viewport's origin, using its own width and height, not the object's
 * size.
 */
#include "lcd/objects/CLCDIcon.h"

#include "lcd/surfaces/CLCDGfxBase.h"

void CLCDIcon::SetIcon(HICON newIcon, int width, int height)
{
    Change(icon, newIcon);
    Change(iconWidth, width);
    Change(iconHeight, height);
}

void CLCDIcon::OnDraw(CLCDGfxBase& gfx)
{
    if (icon == nullptr)
        return;
    const HDC hdc = gfx.GetHDC();
    // The walk that draws this icon restores the context afterwards.
    SetBkMode(hdc, TRANSPARENT);
    DrawIconEx(hdc, 0, 0, icon, iconWidth, iconHeight, 0, nullptr, DI_NORMAL);
    // Flips pixels already on the surface, so it must follow the icon's drawing.
    if (inverted) {
        const RECT square{0, 0, iconWidth, iconHeight};
        InvertRect(hdc, &square);
    }
}
