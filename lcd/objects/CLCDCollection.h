#pragma once
// A drawable holding an ordered list of child drawables. Insertion order is the
// drawing order (a later child draws over an earlier one). The collection never
// deletes its children: their owner is the page type the facade uses, or the
// scrolling text that made them.

#include <vector>

#include "lcd/objects/CLCDBase.h"

class CLCDCollection : public CLCDBase {
public:
    ~CLCDCollection() override;
    // Draws each visible child, prepared first, clipped to its rectangle and
    // with the viewport at its origin. Child origins are taken in device units:
    // the collection's own origin is not added.
    void OnDraw(CLCDGfxBase& gfx) override;
    // Forwards the tick to every child in order, visible or not.
    void OnUpdate(DWORD tick) override;
    // Changed itself (a child added) or in any child.
    BOOL HasChanged() override;
    void ClearChanged() override;
    // The soonest of its children's, shown or not: every child is updated.
    DWORD UnchangedFor(DWORD tick) override;
    // Its own rectangle and its children's, which are placed in device units.
    RECT GetBounds(POINT base) override;

    // Appends without taking ownership; nothing checks for null or duplicates.
    BOOL AddObject(CLCDBase* object);

protected:
    // The bounds of the collection placed at base + origin whose children
    // are placed at childBase + their origins.
    RECT BoundsWithChildrenAt(POINT base, POINT childBase);
    // Draws one child whose rectangle starts at base + the child's origin,
    // clipped to that rectangle within the surface's draw area. The device
    // context must have viewport origin (0,0) and no clip beyond the draw
    // area; the child leaves it so.
    static void DrawChild(CLCDGfxBase& gfx, CLCDBase& child, POINT base);

    std::vector<CLCDBase*> children;
};
