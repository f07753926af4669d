// The device-context and object calls of the Win32 subset.

#include "platform/win32/gdi.h"

#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Icon.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/StockObjects.h"
#include "platform/kernel/FileMapping.h"

#include <new>

using gdi::DeviceContext;
using gdi::GdiObject;
using gdi::ObjectKind;

// The given context is only checked, nothing is read from it; null is accepted, while a non-null
// handle that names no context fails the call.
HDC CreateCompatibleDC(HDC hdc)
{
    if (hdc != nullptr && DeviceContext::FromHandle(hdc) == nullptr)
        return nullptr;
    // The nothrow form turns a failed allocation into a null handle, so no exception crosses the
    // C-style call.
    auto* dc = new (std::nothrow) DeviceContext;
    return dc != nullptr ? dc->Handle() : nullptr;
}

BOOL DeleteDC(HDC hdc)
{
    DeviceContext* dc = DeviceContext::FromHandle(hdc);
    if (dc == nullptr)
        return FALSE;
    delete dc;
    return TRUE;
}

// Both handles are resolved before the context changes, so a bad one leaves the selection as it
// was. An object whose deletion is pending no longer resolves and cannot be selected again.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object)
{
    DeviceContext* dc = DeviceContext::FromHandle(hdc);
    GdiObject* target = GdiObject::FromHandle(object);
    if (dc == nullptr || target == nullptr)
        return nullptr;
    return dc->Select(*target);
}

BOOL GdiFlush()
{
    return TRUE;
}  // drawing is never batched: every call has reached the pixels when it returns

// MM_TEXT is the one mode accepted, so nothing is stored; any other mode returns 0 and leaves the
// state alone.
int SetMapMode(HDC hdc, int mode)
{
    DeviceContext* dc = DeviceContext::FromHandle(hdc);
    if (dc == nullptr || mode != MM_TEXT)
        return 0;
    return dc->State().mapMode;
}

int GetMapMode(HDC hdc)
{
    DeviceContext* dc = DeviceContext::FromHandle(hdc);
    return dc != nullptr ? dc->State().mapMode : 0;
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT previous)
{
    DeviceContext* dc = DeviceContext::FromHandle(hdc);
    if (dc == nullptr)
        return FALSE;
    // The old origin is copied out before the new one overwrites it.
    if (previous != nullptr)
        *previous = dc->State().viewportOrigin;
    dc->State().viewportOrigin = POINT{x, y};
    return TRUE;
}

BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT previous)
{
    DeviceContext* dc = DeviceContext::FromHandle(hdc);
    if (dc == nullptr)
        return FALSE;
    // This is a reference into the context's state, so the additions below change the context
    // itself and the old value must be copied first. From (10, 20), an offset of (5, -5) reports
    // (10, 20) and leaves (15, 15).
    POINT& origin = dc->State().viewportOrigin;
    if (previous != nullptr)
        *previous = origin;
    origin.x += dx;
    origin.y += dy;
    return TRUE;
}

BOOL GetViewportOrgEx(HDC hdc, LPPOINT origin)
{
    DeviceContext* dc = DeviceContext::FromHandle(hdc);
    if (dc == nullptr || origin == nullptr)
        return FALSE;
    *origin = dc->State().viewportOrigin;
    return TRUE;
}

int SaveDC(HDC hdc)
{
    DeviceContext* dc = DeviceContext::FromHandle(hdc);
    return dc != nullptr ? dc->Save() : 0;
}

// A dead handle and a restore that the context refuses both give FALSE.
BOOL RestoreDC(HDC hdc, int savedDC)
{
    DeviceContext* dc = DeviceContext::FromHandle(hdc);
    return dc != nullptr && dc->Restore(savedDC) ? TRUE : FALSE;
}

int SelectClipRgn(HDC hdc, HRGN region)
{
    DeviceContext* dc = DeviceContext::FromHandle(hdc);
    if (dc == nullptr)
        return RGN_ERROR;
    // A null region removes the clip altogether, unlike an empty region, which stays set as a clip
    // that lets nothing through.
    if (region == nullptr) {
        dc->State().clip.reset();
        return SIMPLEREGION;
    }
    auto* rgn = static_cast<gdi::Region*>(GdiObject::FromHandle(static_cast<void*>(region), ObjectKind::Region));
    if (rgn == nullptr)
        return RGN_ERROR;
    // The context keeps its own copy: the caller may delete the region at once.
    dc->State().clip = rgn->Rect();
    // The result describes the effective clip, not the region passed in: a non-empty region lying
    // wholly outside the bitmap still gives NULLREGION.
    return gdi::IsEmpty(dc->EffectiveClip()) ? NULLREGION : SIMPLEREGION;
}

int SetBkMode(HDC hdc, int mode)
{
    DeviceContext* dc = DeviceContext::FromHandle(hdc);
    // An unknown mode is refused before the state is touched. The 0 returned cannot be mistaken
    // for a previous mode, since TRANSPARENT is 1 and OPAQUE is 2.
    if (dc == nullptr || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    const int previous = dc->State().backgroundMode;
    dc->State().backgroundMode = mode;
    return previous;
}

int GetBkMode(HDC hdc)
{
    DeviceContext* dc = DeviceContext::FromHandle(hdc);
    return dc != nullptr ? dc->State().backgroundMode : 0;
}

COLORREF SetBkColor(HDC hdc, COLORREF color)
{
    DeviceContext* dc = DeviceContext::FromHandle(hdc);
    // Failure is CLR_INVALID rather than 0, because 0 is black, a valid previous colour.
    if (dc == nullptr)
        return CLR_INVALID;
    const COLORREF previous = dc->State().backgroundColor;
    dc->State().backgroundColor = color;
    return previous;
}

COLORREF GetBkColor(HDC hdc)
{
    DeviceContext* dc = DeviceContext::FromHandle(hdc);
    return dc != nullptr ? dc->State().backgroundColor : CLR_INVALID;
}

COLORREF SetTextColor(HDC hdc, COLORREF color)
{
    DeviceContext* dc = DeviceContext::FromHandle(hdc);
    if (dc == nullptr)
        return CLR_INVALID;
    const COLORREF previous = dc->State().textColor;
    dc->State().textColor = color;
    return previous;
}

COLORREF GetTextColor(HDC hdc)
{
    DeviceContext* dc = DeviceContext::FromHandle(hdc);
    return dc != nullptr ? dc->State().textColor : CLR_INVALID;
}

// Null comes back for an unknown id, and for the font ids as long as no font maker has been set.
HGDIOBJ GetStockObject(int id)
{
    GdiObject* object = gdi::StockObject(id);
    return object != nullptr ? object->Handle() : nullptr;
}

BOOL DeleteObject(HGDIOBJ object)
{
    GdiObject* target = GdiObject::FromHandle(object);
    // Icons are not GDI objects: they go with DestroyIcon.
    if (target == nullptr || target->Kind() == ObjectKind::Icon)
        return FALSE;
    // The object may be freed inside this call, so target must not be used afterwards. TRUE means
    // the request was taken: a stock object stays, and a selected one goes at its last
    // deselection.
    target->RequestDelete();
    return TRUE;
}

int GetObjectW(HANDLE object, int size, LPVOID out)
{
    GdiObject* target = GdiObject::FromHandle(object);
    // A negative size is stopped here, so no Describe override has to handle one. Kinds without an
    // override report 0.
    if (target == nullptr || size < 0)
        return 0;
    return target->Describe(size, out);
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    auto* brush = new (std::nothrow) gdi::Brush(color);
    return brush != nullptr ? reinterpret_cast<HBRUSH>(brush->Handle()) : nullptr;
}

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset)
{
    // Cleared before any check, so every failure below leaves the caller with a null pointer
    // rather than a stale one.
    if (bits != nullptr)
        *bits = nullptr;
    // Colour tables of RGB values only; the pixels in memory of the DIB's own
    // or in a file mapping's.
    if (info == nullptr || usage != DIB_RGB_COLORS)
        return nullptr;
    // The context is only validated; the bitmap is built from the header alone.
    if (hdc != nullptr && DeviceContext::FromHandle(hdc) == nullptr)
        return nullptr;
    gdi::DibSection* dib = nullptr;
    if (section != nullptr) {
        const auto* mapping = pistevo::kernel::FileMapping::FromHandle(section);
        if (mapping == nullptr)
            return nullptr;
        // The bitmap receives shared ownership of the mapping's memory, so its pixels outlive the
        // mapping's handle.
        dib = gdi::DibSection::Create(*info, mapping->Shared(), mapping->Size(), offset);
    } else if (offset == 0) {
        dib = gdi::DibSection::Create(*info);
    }
    // Reached for a refused header, failed memory, a picture that does not fit its mapping, or a
    // non-zero offset without a section.
    if (dib == nullptr)
        return nullptr;
    if (bits != nullptr)
        *bits = dib->Bits();
    return reinterpret_cast<HBITMAP>(dib->Handle());
}

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    // Corners may come in any order, as the constructor sorts them: (10, 0, 0, 5) becomes left 0,
    // right 10.
    auto* region = new (std::nothrow) gdi::Region(left, top, right, bottom);
    return region != nullptr ? reinterpret_cast<HRGN>(region->Handle()) : nullptr;
}

BOOL DestroyIcon(HICON icon)
{
    gdi::Icon* target = gdi::Icon::FromHandle(icon);
    if (target == nullptr)
        return FALSE;
    // A shared icon was built as a stock object, so this leaves it alive and the call still
    // reports TRUE.
    target->RequestDelete();
    return TRUE;
}
