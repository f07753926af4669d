#include "lcd/objects/CLCDCollection.h"

#include "lcd/device/CLCDGfxBase.h"

CLCDCollection::~CLCDCollection() = default;

void CLCDCollection::OnDraw(CLCDGfxBase& gfx)
{
    if (!IsVisible())
        return;
    for (CLCDBase* child : children) {
        if (!child->IsVisible())
            continue;
        child->OnPrepareDraw(gfx);
        DrawChild(gfx, *child, POINT{0, 0});
    }
}

void CLCDCollection::OnUpdate(DWORD tick)
{
    for (CLCDBase* child : children)
        child->OnUpdate(tick);
}

BOOL CLCDCollection::AddObject(CLCDBase* object)
{
    children.push_back(object);
    return TRUE;
}

void CLCDCollection::DrawChild(CLCDGfxBase& gfx, CLCDBase& child, POINT base)
{
    const HDC hdc = gfx.GetHDC();
    const POINT& childOrigin = child.GetOrigin();
    const LONG left = base.x + childOrigin.x;
    const LONG top = base.y + childOrigin.y;

    // The DC keeps its own copy of the clip, so the region goes at once.
    const HRGN clip = CreateRectRgn(left, top, left + child.GetWidth(), top + child.GetHeight());
    SelectClipRgn(hdc, clip);
    DeleteObject(clip);

    POINT saved{0, 0};
    SetViewportOrgEx(hdc, left, top, &saved);
    const POINT& logical = child.GetLogicalOrigin();
    OffsetViewportOrgEx(hdc, logical.x, logical.y, nullptr);

    child.OnDraw(gfx);

    SelectClipRgn(hdc, nullptr);
    SetViewportOrgEx(hdc, saved.x, saved.y, nullptr);
    OffsetViewportOrgEx(hdc, 0, 0, nullptr);
}
