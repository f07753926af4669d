#include "lcd/objects/CLCDCollection.h"

#include "lcd/device/CLCDGfxBase.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// Device coordinates are 32-bit; sums of origins and sizes are taken in 64
// bits and held to that range, so a child far off the screen or one of a
// huge size gets a clip that lies off the surface instead of a wrapped one.
LONG Clamped(int64_t value)
{
    return static_cast<LONG>(
        std::clamp<int64_t>(value, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}

} // namespace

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

BOOL CLCDCollection::ChangesWithTime()
{
    for (CLCDBase* child : children) {
        if (child->ChangesWithTime())
            return TRUE;
    }
    return FALSE;
}

void CLCDCollection::ClearChanged()
{
    CLCDBase::ClearChanged();
    for (CLCDBase* child : children)
        child->ClearChanged();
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
    const POINT& childOrigin = child.GetOrigin();
    const int64_t left = int64_t{base.x} + childOrigin.x;
    const int64_t top = int64_t{base.y} + childOrigin.y;

    // The DC keeps its own copy of the clip, so the region goes at once.
    const HRGN clip =
        CreateRectRgn(Clamped(left), Clamped(top), Clamped(left + child.GetWidth()), Clamped(top + child.GetHeight()));
    SelectClipRgn(hdc, clip);
    DeleteObject(clip);

    POINT saved{0, 0};
    SetViewportOrgEx(hdc, Clamped(left), Clamped(top), &saved);
    // The offset is what takes the held origin to the held origin plus the
    // logical origin, so the viewport never leaves the 32-bit range either.
    const POINT& logical = child.GetLogicalOrigin();
    OffsetViewportOrgEx(hdc, Clamped(left + logical.x) - Clamped(left), Clamped(top + logical.y) - Clamped(top),
                        nullptr);

    child.OnDraw(gfx);

    SelectClipRgn(hdc, nullptr);
    SetViewportOrgEx(hdc, saved.x, saved.y, nullptr);
    OffsetViewportOrgEx(hdc, 0, 0, nullptr);
}
