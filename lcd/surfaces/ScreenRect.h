#pragma once
// Rectangles of device pixels, right and bottom exclusive: the few operations
// that redrawing part of a surface needs. An empty result is always
// (0, 0, 0, 0), so that a clip region made from it clips everything away.

#include "platform/win32.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace screen_rect {

// Device coordinates are 32-bit; sums of origins and sizes are taken in 64
// bits and held to that range, so an object far off the screen or one of a
// huge size lies off the surface instead of wrapping onto it.
inline LONG Clamped(int64_t value)
{
    return static_cast<LONG>(
        std::clamp<int64_t>(value, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}

inline bool IsEmpty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

inline RECT Intersect(const RECT& a, const RECT& b)
{
    const RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
    return IsEmpty(r) ? RECT{0, 0, 0, 0} : r;
}

inline bool Meet(const RECT& a, const RECT& b)
{
    return !IsEmpty(Intersect(a, b));
}

// The smallest rectangle holding both; an empty one adds nothing.
inline RECT Union(const RECT& a, const RECT& b)
{
    if (IsEmpty(a))
        return IsEmpty(b) ? RECT{0, 0, 0, 0} : b;
    if (IsEmpty(b))
        return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

inline int64_t Area(const RECT& r)
{
    return IsEmpty(r) ? 0 : (int64_t{r.right} - r.left) * (int64_t{r.bottom} - r.top);
}

}  // namespace screen_rect
