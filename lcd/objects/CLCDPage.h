#pragma once
// One screen's worth of drawables: a collection with a background picture, a
// lifetime clock and two soft-button hooks. Its draw walk places the children
// relative to the page's own origin; the background stays at the surface's (0,0).

#include "lcd/objects/CLCDBitmap.h"
#include "lcd/objects/CLCDCollection.h"

#include <vector>

class RedrawArea;

class CLCDPage : public CLCDCollection {
public:
    CLCDPage();
    ~CLCDPage() override;
    // Draws nothing while invisible, not even the background. Expects the DC
    // with viewport origin (0,0) and no clip beyond the surface's draw area;
    // the surface is not cleared here. When only part of the surface is
    // drawn, the children that cannot touch it are left out.
    void OnDraw(CLCDGfxBase& gfx) override;
    // Refreshes the elapsed time, then updates every child.
    void OnUpdate(DWORD tick) override;
    // Restarts the lifetime clock with a new lifetime; 0xFFFFFFFF never expires.
    virtual void SetExpiration(DWORD milliseconds);
    // TRUE once the elapsed time reaches the lifetime; a lifetime of 0 expires at once.
    virtual BOOL HasExpired();
    virtual void OnSoftButtonDown(int button);
    virtual void OnSoftButtonUp(int button);
    // Whether the page's background sets every pixel of the surface, so that
    // clearing the surface first would change nothing.
    BOOL CoversSurface(CLCDGfxBase& gfx);
    // The background picture counts as part of the page.
    BOOL HasChanged() override;
    // Also remembers where each child lies, as drawn.
    void ClearChanged() override;
    // A page with a lifetime changes when it expires, unless a child
    // changes sooner.
    DWORD UnchangedFor(DWORD tick) override;
    // Its children are placed at the page's origin.
    RECT GetBounds(POINT base) override;
    // Adds to `area` what a frame must redraw, on a surface that holds the
    // page as it was last drawn, for it to show the page as it is now: for
    // every changed child, the rectangle it covered then and the one it
    // covers now, cut to the surface. FALSE when the change is the page's
    // own (its origin, visibility, background or children) and only a whole
    // drawing shows it.
    BOOL AddChangedArea(CLCDGfxBase& gfx, RedrawArea& area);

    // Lends the page its background picture (the caller keeps ownership),
    // sized to the colour screen.
    void SetBackgroundBitmap(HBITMAP bitmap);

    static constexpr DWORD NeverExpires = 0xFFFFFFFF;

protected:
    DWORD startTick;
    DWORD elapsed = 0;
    DWORD expiration = NeverExpires;
    BOOL useBackgroundBitmap = FALSE;
    CLCDBitmap background;

private:
    // Whether drawnBounds hold every child, measured at the page's origin.
    bool BoundsKnown();
    // Where a child lies now: where it was drawn while it has not changed
    // since, else measured again.
    RECT BoundsNow(size_t index, POINT pageOrigin, bool known);

    // The bounds of each child when the page was last drawn, by index.
    std::vector<RECT> drawnBounds;
    // A pass over the whole surface ran since the marks were last cleared.
    bool drawnWhole = false;
};
