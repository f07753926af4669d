/*
 * Keeps the state shared by drawables and gives neutral defaults for the rest. Property setters go
 * through Change, which raises the changed mark only when the value differs; the mark then stays
 * up until ClearChanged. The drawing and update hooks are empty here, so a derived class supplies
 * the picture and any movement in time.
 */
#include "lcd/objects/CLCDBase.h"

#include "lcd/surfaces/ScreenRect.h"

CLCDBase::~CLCDBase() = default;

HRESULT CLCDBase::Initialize()
{
    return S_OK;
}

void CLCDBase::Shutdown() {}

void CLCDBase::SetOrigin(int x, int y)
{
    SetOrigin(POINT{x, y});
}

void CLCDBase::SetOrigin(POINT point)
{
    Change(origin, point);
}

POINT& CLCDBase::GetOrigin()
{
    // Writing through this reference bypasses Change, so the object isn't marked as changed.
    return origin;
}

void CLCDBase::SetSize(int cx, int cy)
{
    SetSize(SIZE{cx, cy});
}

void CLCDBase::SetSize(const SIZE& newSize)
{
    Change(size, newSize);
    // The logical size follows every resize, so a caller wanting a different one must set it after
    // this call.
    SetLogicalSize(size);
}

SIZE& CLCDBase::GetSize()
{
    return size;
}

int CLCDBase::GetWidth()
{
    return GetSize().cx;
}

int CLCDBase::GetHeight()
{
    return GetSize().cy;
}

void CLCDBase::SetVisible(BOOL isVisible)
{
    Change(visible, isVisible);
}

BOOL CLCDBase::IsVisible()
{
    return visible;
}

void CLCDBase::SetInverted(BOOL isInverted)
{
    Change(inverted, isInverted);
}

void CLCDBase::ResetUpdate() {}

void CLCDBase::SetLogicalOrigin(int x, int y)
{
    Change(logicalOrigin, POINT{x, y});
}

void CLCDBase::SetLogicalOrigin(const POINT& point)
{
    Change(logicalOrigin, point);
}

POINT& CLCDBase::GetLogicalOrigin()
{
    return logicalOrigin;
}

void CLCDBase::SetLogicalSize(int cx, int cy)
{
    Change(logicalSize, SIZE{cx, cy});
}

void CLCDBase::SetLogicalSize(const SIZE& newSize)
{
    Change(logicalSize, newSize);
}

SIZE& CLCDBase::GetLogicalSize()
{
    return logicalSize;
}

void CLCDBase::SetBackgroundMode(int mode)
{
    Change(backgroundMode, mode);
}

int CLCDBase::GetBackgroundMode()
{
    return backgroundMode;
}

int CLCDBase::GetObjectType()
{
    return objectType;
}

void CLCDBase::SetObjectType(int type)
{
    // Stored without Change: a new type code causes no redraw.
    objectType = type;
}

void CLCDBase::SetForegroundColor(COLORREF color)
{
    Change(foregroundColor, color);
}

void CLCDBase::SetBackgroundColor(COLORREF color)
{
    Change(backgroundColor, color);
}

void CLCDBase::OnPrepareDraw(CLCDGfxBase&) {}

void CLCDBase::OnDraw(CLCDGfxBase&) {}

void CLCDBase::OnUpdate(DWORD) {}

BOOL CLCDBase::HasChanged()
{
    return changed;
}

DWORD CLCDBase::UnchangedFor(DWORD)
{
    return Forever;
}

void CLCDBase::ClearChanged()
{
    changed = FALSE;
}

RECT CLCDBase::GetBounds(POINT base)
{
    return IsVisible() ? RectAt(base) : RECT{0, 0, 0, 0};
}

RECT CLCDBase::RectAt(POINT base)
{
    const POINT& at = GetOrigin();
    // Summed in 64 bits, since base plus origin plus size can exceed 32 bits before clamping.
    const int64_t left = int64_t{base.x} + at.x;
    const int64_t top = int64_t{base.y} + at.y;
    const int64_t right = left + GetWidth();
    const int64_t bottom = top + GetHeight();
    // A negative size spans the other way, as a region made from it does.
    using screen_rect::Clamped;
    // With left 10 and width -4, right is 6, and the result spans 6 to 10.
    return RECT{Clamped(std::min(left, right)), Clamped(std::min(top, bottom)), Clamped(std::max(left, right)),
                Clamped(std::max(top, bottom))};
}
