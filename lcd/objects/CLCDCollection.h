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
    // Any child's, shown or not: every child is updated.
    BOOL ChangesWithTime() override;

    // Appends without taking ownership; nothing checks for null or duplicates.
    BOOL AddObject(CLCDBase* object);

protected:
    // Draws one child whose rectangle starts at base + the child's origin. The
    // device context must have viewport origin (0,0) and no clip region.
    static void DrawChild(CLCDGfxBase& gfx, CLCDBase& child, POINT base);

    std::vector<CLCDBase*> children;
};
