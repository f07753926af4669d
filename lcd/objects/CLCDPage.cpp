#include "lcd/objects/CLCDPage.h"

namespace {

constexpr int BackgroundWidth = 320;
constexpr int BackgroundHeight = 240;

} // namespace

CLCDPage::CLCDPage() : startTick(GetTickCount()) {}

CLCDPage::~CLCDPage() = default;

void CLCDPage::OnDraw(CLCDGfxBase& gfx)
{
    if (!IsVisible())
        return;
    if (useBackgroundBitmap)
        background.OnDraw(gfx);
    const POINT pageOrigin = GetOrigin();
    for (CLCDBase* child : children) {
        if (child->IsVisible())
            DrawChild(gfx, *child, pageOrigin);
    }
}

void CLCDPage::OnUpdate(DWORD tick)
{
    elapsed = tick - startTick;
    CLCDCollection::OnUpdate(tick);
}

void CLCDPage::SetExpiration(DWORD milliseconds)
{
    startTick = GetTickCount();
    elapsed = 0;
    expiration = milliseconds;
}

BOOL CLCDPage::HasExpired()
{
    // The clock starts when the page is made, so every page has one, and a
    // start tick of 0 is a tick like any other (the counter passes it every
    // 49.7 days). A lifetime of 0xFFFFFFFF is no lifetime at all: elapsed
    // time, which wraps at 2^32 ms, would otherwise reach it and blank a
    // screen for good.
    return expiration != NeverExpires && elapsed >= expiration;
}

void CLCDPage::OnSoftButtonDown(int) {}

void CLCDPage::OnSoftButtonUp(int) {}

BOOL CLCDPage::CoversSurface(CLCDGfxBase& gfx)
{
    return IsVisible() && useBackgroundBitmap && background.CoversSurface(gfx) ? TRUE : FALSE;
}

BOOL CLCDPage::HasChanged()
{
    return CLCDCollection::HasChanged() || (useBackgroundBitmap && background.HasChanged());
}

BOOL CLCDPage::ChangesWithTime()
{
    return (expiration != NeverExpires && !HasExpired()) || CLCDCollection::ChangesWithTime();
}

void CLCDPage::ClearChanged()
{
    CLCDCollection::ClearChanged();
    background.ClearChanged();
}

void CLCDPage::SetBackgroundBitmap(HBITMAP bitmap)
{
    background.SetBitmap(bitmap);
    background.SetSize(BackgroundWidth, BackgroundHeight);
    Change(useBackgroundBitmap, BOOL{TRUE});
}
