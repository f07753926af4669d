/*
 * Holds the state drawing calls work with: selected bitmap, brush and font, viewport origin and
 * clip. Select swaps one object and tells both the new and the old one, while Save and Restore
 * stack copies of the whole state. Each copy, current or saved, holds its own selection of its
 * objects, so every path that drops a state must deselect them exactly once.
 */
#include "platform/gdi/DeviceContext.h"

#include "platform/gdi/StockObjects.h"

#include <algorithm>
#include <array>

namespace gdi {

// The state starts with null objects, so these calls have nothing to deselect; the bitmap must be
// set before Target or EffectiveClip is used.
DeviceContext::DeviceContext()
{
    Select(defaultBitmap);
    Select(*StockObject(WHITE_BRUSH));
    if (GdiObject* font = StockObject(SYSTEM_FONT))
        Select(*font);
}

namespace {

// The objects a state holds selected.
std::array<GdiObject*, 3> SelectedIn(const DeviceContextState& state)
{
    return {static_cast<GdiObject*>(state.bitmap), static_cast<GdiObject*>(static_cast<void*>(state.brush)),
            static_cast<GdiObject*>(static_cast<void*>(state.font))};
}

void SelectAll(const DeviceContextState& state)
{
    for (GdiObject* object : SelectedIn(state))
        if (object != nullptr)
            object->Selected();
}

// Deselecting may complete a delete that was asked for while the object was selected.
void DeselectAll(const DeviceContextState& state)
{
    for (GdiObject* object : SelectedIn(state))
        if (object != nullptr)
            object->Deselected();
}

}  // namespace

DeviceContext::~DeviceContext()
{
    DeselectAll(state);
    for (const DeviceContextState& kept : saved)
        DeselectAll(kept);
    tag = 0;
}

int DeviceContext::Save()
{
    // The pushed copy needs selections of its own, since the current state keeps the ones it has.
    SelectAll(state);
    saved.push_back(state);
    return static_cast<int>(saved.size());
}

bool DeviceContext::Restore(int level)
{
    const int depth = static_cast<int>(saved.size());
    // With three states saved, -1 gives level 3, the newest, and -3 gives level 1. Level 0 is
    // refused below.
    const int target = level < 0 ? depth + 1 + level : level;
    if (level == 0 || target < 1 || target > depth)
        return false;
    // The states above the one restored go, with their selections.
    while (static_cast<int>(saved.size()) > target) {
        DeselectAll(saved.back());
        saved.pop_back();
    }
    // The restored state's selections, counted when it was saved, become the
    // current ones'.
    DeselectAll(state);
    state = saved.back();
    saved.pop_back();
    return true;
}

DeviceContext* DeviceContext::FromHandle(HDC hdc)
{
    auto* dc = reinterpret_cast<DeviceContext*>(hdc);
    return dc != nullptr && dc->tag == liveTag ? dc : nullptr;
}

RECT DeviceContext::EffectiveClip() const
{
    const RECT bounds{0, 0, state.bitmap->Width(), state.bitmap->Height()};
    // The clip may reach past the bitmap, so it is cut to the bounds; callers can then index rows
    // without further checks.
    return state.clip ? Intersect(*state.clip, bounds) : bounds;
}

RECT DeviceContext::ToDevice(const RECT& logical) const
{
    const POINT o = state.viewportOrigin;
    return RECT{logical.left + o.x, logical.top + o.y, logical.right + o.x, logical.bottom + o.y};
}

POINT DeviceContext::ToDevice(int x, int y) const
{
    return POINT{x + state.viewportOrigin.x, y + state.viewportOrigin.y};
}

HGDIOBJ DeviceContext::Select(GdiObject& object)
{
    GdiObject* previous = nullptr;
    switch (object.Kind()) {
    case ObjectKind::Bitmap:
        previous = state.bitmap;
        state.bitmap = static_cast<DibSection*>(&object);
        break;
    case ObjectKind::Brush:
        previous = static_cast<GdiObject*>(static_cast<void*>(state.brush));
        state.brush = reinterpret_cast<HBRUSH>(object.Handle());
        break;
    case ObjectKind::Font:
        previous = static_cast<GdiObject*>(static_cast<void*>(state.font));
        state.font = reinterpret_cast<HFONT>(object.Handle());
        break;
    case ObjectKind::Region:
    case ObjectKind::Icon:
    case ObjectKind::KeptText:
        return nullptr;
    }
    // The new object is selected before the old one is released, so selecting the current object
    // again never leaves it unselected in between.
    object.Selected();
    if (previous == nullptr)
        return nullptr;
    // Read the handle first: Deselected may complete a pending delete of the previous object.
    HGDIOBJ handle = previous->Handle();
    previous->Deselected();
    return handle;
}

RECT Intersect(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (IsEmpty(r))
        r = RECT{0, 0, 0, 0};
    return r;
}

bool IsEmpty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

}  // namespace gdi
