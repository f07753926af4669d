#pragma once
// A solid brush. The null stock brush paints nothing. An opaque text makes and
// deletes a brush for its background on every frame, so brushes are recycled
// like regions and memory contexts.

#include "platform/gdi/GdiObject.h"
#include "platform/gdi/Recycler.h"

namespace gdi {

class Brush : public GdiObject, public Recycled<Brush> {
public:
    explicit Brush(COLORREF color, bool stock = false, bool hollow = false)
        : GdiObject(ObjectKind::Brush, stock), color(color), hollow(hollow)
    {
    }

    COLORREF Color() const { return color; }
    bool Hollow() const { return hollow; }

private:
    COLORREF color;
    bool hollow;
};

}  // namespace gdi
