#pragma once
// A solid brush. The null stock brush paints nothing.

#include "platform/gdi/GdiObject.h"

namespace gdi {

class Brush : public GdiObject {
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
