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
    return startTick == 0 || expiration == 0 || elapsed >= expiration;
}

void CLCDPage::OnSoftButtonDown(int) {}

void CLCDPage::OnSoftButtonUp(int) {}

void CLCDPage::SetBackgroundBitmap(HBITMAP bitmap)
{
    background.SetBitmap(bitmap);
    background.SetSize(BackgroundWidth, BackgroundHeight);
    useBackgroundBitmap = TRUE;
}
