#include "lcd/objects/CLCDBase.h"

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
    origin = point;
}

POINT& CLCDBase::GetOrigin()
{
    return origin;
}

void CLCDBase::SetSize(int cx, int cy)
{
    SetSize(SIZE{cx, cy});
}

void CLCDBase::SetSize(const SIZE& newSize)
{
    size = newSize;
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
    visible = isVisible;
}

BOOL CLCDBase::IsVisible()
{
    return visible;
}

void CLCDBase::SetInverted(BOOL isInverted)
{
    inverted = isInverted;
}

void CLCDBase::ResetUpdate() {}

void CLCDBase::SetLogicalOrigin(int x, int y)
{
    logicalOrigin = POINT{x, y};
}

void CLCDBase::SetLogicalOrigin(const POINT& point)
{
    logicalOrigin = point;
}

POINT& CLCDBase::GetLogicalOrigin()
{
    return logicalOrigin;
}

void CLCDBase::SetLogicalSize(int cx, int cy)
{
    logicalSize = SIZE{cx, cy};
}

void CLCDBase::SetLogicalSize(const SIZE& newSize)
{
    logicalSize = newSize;
}

SIZE& CLCDBase::GetLogicalSize()
{
    return logicalSize;
}

void CLCDBase::SetBackgroundMode(int mode)
{
    backgroundMode = mode;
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
    objectType = type;
}

void CLCDBase::SetForegroundColor(COLORREF color)
{
    foregroundColor = color;
}

void CLCDBase::SetBackgroundColor(COLORREF color)
{
    backgroundColor = color;
}

void CLCDBase::OnPrepareDraw(CLCDGfxBase&) {}

void CLCDBase::OnDraw(CLCDGfxBase&) {}

void CLCDBase::OnUpdate(DWORD) {}
