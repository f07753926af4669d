#pragma once
// A memory device context: a plain state record and the bitmap it draws into.
// Every drawing call opens the same way: take the logical rectangle, add the
// viewport origin, intersect with EffectiveClip(), return if empty, then walk the
// target's rows.

#include "platform/gdi/DibSection.h"
#include "platform/gdi/Recycler.h"
#include "platform/win32/gdi.h"

#include <optional>
#include <vector>

namespace gdi {

struct DeviceContextState {
    DibSection* bitmap = nullptr;  // selected bitmap; the context's own 1 by 1 one at first
    HBRUSH brush = nullptr;        // selected brush; the white stock brush at first
    HFONT font = nullptr;          // selected font; the system stock font at first (null until fonts exist)
    POINT viewportOrigin{0, 0};    // device position of logical (0, 0)
    std::optional<RECT> clip;      // device units; none means the whole bitmap
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF backgroundColor = RGB(255, 255, 255);
    int backgroundMode = OPAQUE;
    int mapMode = MM_TEXT;
};

class DeviceContext : public Recycled<DeviceContext> {
public:
    DeviceContext();
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    // The context behind a handle; null for null or a handle that is not a context.
    static DeviceContext* FromHandle(HDC hdc);
    HDC Handle() { return reinterpret_cast<HDC>(this); }

    DeviceContextState& State() { return state; }
    const DeviceContextState& State() const { return state; }

    // The selected bitmap: its bits, size, stride, depth, palette and row order.
    DibSection& Target() { return *state.bitmap; }
    const DibSection& Target() const { return *state.bitmap; }

    // The stored pixel value of a colour in the selected bitmap.
    uint32_t MapColor(COLORREF color) const { return state.bitmap->MapColor(color); }
    // The clip rectangle intersected with the bitmap, in device units; may be empty.
    RECT EffectiveClip() const;
    // A logical rectangle in device units (not clipped).
    RECT ToDevice(const RECT& logical) const;
    POINT ToDevice(int x, int y) const;

    // Swaps the selected object of the object's kind; returns the previous one, or
    // null when this kind cannot be selected.
    HGDIOBJ Select(GdiObject& object);

    // SaveDC and RestoreDC: a stack of whole states. A saved state keeps its
    // selected objects selected, so that none of them is deleted under it.
    // Save returns the new depth (1 for the first); Restore takes a depth, or a
    // negative count back from the top, and fails for one that is not saved.
    int Save();
    bool Restore(int level);

private:
    static constexpr uint32_t liveTag = 0x48444330;
    uint32_t tag = liveTag;
    DibSection defaultBitmap{DibSection::defaultBitmap};
    DeviceContextState state;
    std::vector<DeviceContextState> saved;
};

// The intersection of two rectangles; empty (right <= left or bottom <= top) when they do not meet.
RECT Intersect(const RECT& a, const RECT& b);
bool IsEmpty(const RECT& r);

}  // namespace gdi
