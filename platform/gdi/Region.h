#pragma once
// A rectangular region, normalised so that left <= right and top <= bottom.

#include "platform/gdi/GdiObject.h"
#include "platform/gdi/Recycler.h"

#include <algorithm>

namespace gdi {

class Region : public GdiObject, public Recycled<Region> {
public:
    Region(int left, int top, int right, int bottom)
        : GdiObject(ObjectKind::Region),
          rect{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)}
    {
    }

    const RECT& Rect() const { return rect; }
    bool Empty() const { return rect.left == rect.right || rect.top == rect.bottom; }

private:
    RECT rect;
};

}  // namespace gdi
