#include "lcd/objects/CLCDCollection.h"

#include "lcd/surfaces/CLCDGfxBase.h"

#include "lcd/surfaces/ScreenRect.h"

#include <algorithm>

using screen_rect::Clamped;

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

BOOL CLCDCollection::HasChanged()
{
    if (CLCDBase::HasChanged())
        return TRUE;
    for (CLCDBase* child : children) {
        if (child->HasChanged())
            return TRUE;
    }
    return FALSE;
}

DWORD CLCDCollection::UnchangedFor(DWORD tick)
{
    DWORD soonest = Forever;
    for (CLCDBase* child : children) {
        soonest = std::min(soonest, child->UnchangedFor(tick));
        if (soonest == 0)
            break;
    }
    return soonest;
}

void CLCDCollection::ClearChanged()
{
    CLCDBase::ClearChanged();
    for (CLCDBase* child : children)
        child->ClearChanged();
}

RECT CLCDCollection::GetBounds(POINT base)
{
    return BoundsWithChildrenAt(base, POINT{0, 0});
}

RECT CLCDCollection::BoundsWithChildrenAt(POINT base, POINT childBase)
{
    if (!IsVisible())
        return RECT{0, 0, 0, 0};
    // A child's clip replaces its parent's, so it is not held to the
    // parent's rectangle.
    RECT bounds = RectAt(base);
    for (CLCDBase* child : children)
        bounds = screen_rect::Union(bounds, child->GetBounds(childBase));
    return bounds;
}

BOOL CLCDCollection::AddObject(CLCDBase* object)
{
    children.push_back(object);
    MarkChanged();
    return TRUE;
}

void CLCDCollection::DrawChild(CLCDGfxBase& gfx, CLCDBase& child, POINT base)
{
    const HDC hdc = gfx.GetHDC();
    // Whatever the child changes in the context (clip, viewport, font,
    // colours, modes) is undone when it is done.
    const SavedDC saved(hdc);
    const POINT& childOrigin = child.GetOrigin();
    const int64_t left = int64_t{base.x} + childOrigin.x;
    const int64_t top = int64_t{base.y} + childOrigin.y;

    // Only the surface's draw area is painted, so the child's clip lies
    // inside it. The DC keeps its own copy of the clip, so the region goes
    // at once.
    const RECT clipped = screen_rect::Intersect(child.RectAt(base), gfx.GetDrawArea());
    const HRGN clip = CreateRectRgn(clipped.left, clipped.top, clipped.right, clipped.bottom);
    SelectClipRgn(hdc, clip);
    DeleteObject(clip);

    SetViewportOrgEx(hdc, Clamped(left), Clamped(top), nullptr);
    // The offset is what takes the held origin to the held origin plus the
    // logical origin, so the viewport never leaves the 32-bit range either.
    const POINT& logical = child.GetLogicalOrigin();
    OffsetViewportOrgEx(hdc, Clamped(left + logical.x) - Clamped(left), Clamped(top + logical.y) - Clamped(top),
                        nullptr);

    child.OnDraw(gfx);
}
