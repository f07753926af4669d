#pragma once
// The root of every drawable shown on a keyboard LCD: geometry, visibility,
// inversion, colours, background mode and the object-type code, and the virtual
// operations through which a drawable is drawn and advanced in time.
//
// The virtual operations keep a fixed order (every derived class appends its own
// after them), and a drawable is created, Initialize'd once, configured, then
// added to its owner. Setting a property never draws: drawing happens only when
// the output draws the page.

#include "platform/win32.h"

#include <type_traits>

class CLCDGfxBase;

class CLCDBase {
public:
    // The answer of UnchangedFor for what time alone never changes.
    static constexpr DWORD Forever = 0xFFFFFFFF;

    CLCDBase() = default;
    CLCDBase(const CLCDBase&) = delete;
    CLCDBase& operator=(const CLCDBase&) = delete;

    virtual ~CLCDBase();
    virtual HRESULT Initialize();
    virtual void Shutdown();
    virtual void SetOrigin(int x, int y);
    virtual void SetOrigin(POINT point);
    virtual POINT& GetOrigin();
    virtual void SetSize(int cx, int cy);
    virtual void SetSize(const SIZE& newSize);
    virtual SIZE& GetSize();
    virtual int GetWidth();
    virtual int GetHeight();
    virtual void SetVisible(BOOL isVisible);
    virtual BOOL IsVisible();
    virtual void SetInverted(BOOL isInverted);
    virtual void ResetUpdate();
    virtual void SetLogicalOrigin(int x, int y);
    virtual void SetLogicalOrigin(const POINT& point);
    virtual POINT& GetLogicalOrigin();
    virtual void SetLogicalSize(int cx, int cy);
    virtual void SetLogicalSize(const SIZE& newSize);
    virtual SIZE& GetLogicalSize();
    virtual void SetBackgroundMode(int mode);
    virtual int GetBackgroundMode();
    virtual int GetObjectType();
    virtual void SetObjectType(int type);
    virtual void SetForegroundColor(COLORREF color);
    virtual void SetBackgroundColor(COLORREF color);
    virtual void OnPrepareDraw(CLCDGfxBase& gfx);
    // Draws the object with (0,0) of the current viewport as its top-left corner.
    virtual void OnDraw(CLCDGfxBase& gfx);
    // Called once per frame with the current tick count.
    virtual void OnUpdate(DWORD tick);
    // Whether anything that shows changed since the output last drew the
    // object: a new object has; every setter whose new value differs from the
    // old one marks it. The output draws a page only when it has changed.
    virtual BOOL HasChanged();
    // Called by the output once the object's page has been drawn.
    virtual void ClearChanged();
    // How long after `tick` (now, the last update's tick count or later)
    // updates leave the object as it shows with nothing else happening: an
    // update at a tick count before `tick` + the answer changes nothing that
    // is drawn. 0 when the next update may change it; Forever when time alone
    // never does. A text waiting to scroll or scrolling, or a page's lifetime
    // running out, give the time to their next change, counted as though
    // every tick that follows were updated: a ticker that leaves some out
    // hands their tick counts to OnUpdate, in order, before the next one.
    // While no object of a shown page changes sooner, and nothing arrives
    // from the service, the ticks until then have nothing to do.
    virtual DWORD UnchangedFor(DWORD tick);
    // The device rectangle that drawing the object with its parent's base at
    // `base` can touch: its clip in the draw walk and, for a collection, its
    // children's clips. Empty while the object is hidden.
    virtual RECT GetBounds(POINT base);

    // The rectangle of the object placed at base + origin, in device units,
    // as the draw walks clip it; held to the 32-bit range.
    RECT RectAt(POINT base);

protected:
    void MarkChanged() { changed = TRUE; }
    // Stores `value` into `field`, marking the object changed if it differs.
    template <typename T>
    void Change(T& field, const std::type_identity_t<T>& value)
    {
        if (field != value) {
            field = value;
            changed = TRUE;
        }
    }

    SIZE size{0, 0};
    POINT origin{0, 0};
    BOOL visible = TRUE;
    BOOL inverted = FALSE;
    // Added to the viewport after the origin: content drawn at (0,0) lands at
    // origin + logicalOrigin, still clipped to the object's rectangle.
    POINT logicalOrigin{0, 0};
    SIZE logicalSize{0, 0};
    int backgroundMode = TRANSPARENT;
    // Read only by the facade, which tells text kinds apart by it.
    int objectType = 4;
    COLORREF backgroundColor = 0x00000000;
    COLORREF foregroundColor = 0x00FFFFFF;

private:
    BOOL changed = TRUE;
};
