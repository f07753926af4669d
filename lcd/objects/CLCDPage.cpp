#include "lcd/objects/CLCDPage.h"

#include "lcd/surfaces/CLCDGfxBase.h"
#include "lcd/surfaces/RedrawArea.h"
#include "lcd/surfaces/ScreenRect.h"

#include <algorithm>

namespace {

constexpr int BackgroundWidth = 320;
constexpr int BackgroundHeight = 240;

}  // namespace

CLCDPage::CLCDPage() : startTick(GetTickCount()) {}

CLCDPage::~CLCDPage() = default;

void CLCDPage::OnDraw(CLCDGfxBase& gfx)
{
    if (!IsVisible())
        return;
    if (useBackgroundBitmap)
        background.OnDraw(gfx);
    const POINT pageOrigin = GetOrigin();
    const bool whole = gfx.DrawsWholeSurface();
    drawnWhole = drawnWhole || whole;
    const RECT area = gfx.GetDrawArea();
    const bool known = BoundsKnown();
    for (size_t i = 0; i < children.size(); ++i) {
        CLCDBase* child = children[i];
        if (!child->IsVisible())
            continue;
        // A pass over part of the surface leaves out what cannot touch it.
        if (!whole && !screen_rect::Meet(BoundsNow(i, pageOrigin, known), area))
            continue;
        DrawChild(gfx, *child, pageOrigin);
    }
}

bool CLCDPage::BoundsKnown()
{
    // The page's own change (its origin, its children) moves or replaces
    // what the bounds were taken of.
    return !CLCDBase::HasChanged() &&  // NOLINT(bugprone-parent-virtual-call)
           drawnBounds.size() == children.size();
}

RECT CLCDPage::BoundsNow(size_t index, POINT pageOrigin, bool known)
{
    // Whatever moves, resizes or hides a child marks it changed.
    CLCDBase* child = children[index];
    return known && !child->HasChanged() ? drawnBounds[index] : child->GetBounds(pageOrigin);
}

RECT CLCDPage::GetBounds(POINT base)
{
    return BoundsWithChildrenAt(base, GetOrigin());
}

BOOL CLCDPage::AddChangedArea(CLCDGfxBase& gfx, RedrawArea& area)
{
    // The page's own mark only: its children's changes are what the areas
    // below are made of, where CLCDCollection::HasChanged would count them.
    if (CLCDBase::HasChanged() ||  // NOLINT(bugprone-parent-virtual-call)
        (useBackgroundBitmap && background.HasChanged()) || drawnBounds.size() != children.size())
        return FALSE;
    const RECT surface{0, 0, gfx.GetWidth(), gfx.GetHeight()};
    const POINT pageOrigin = GetOrigin();
    for (size_t i = 0; i < children.size(); ++i) {
        if (!children[i]->HasChanged())
            continue;
        area.Add(screen_rect::Intersect(drawnBounds[i], surface));
        area.Add(screen_rect::Intersect(children[i]->GetBounds(pageOrigin), surface));
    }
    return TRUE;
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

DWORD CLCDPage::UnchangedFor(DWORD tick)
{
    const DWORD children = CLCDCollection::UnchangedFor(tick);
    if (expiration == NeverExpires)
        return children;
    // The first update whose elapsed time reaches the lifetime expires it;
    // an expired page still shown is replaced by the next update.
    const DWORD lived = tick - startTick;
    return std::min(children, lived < expiration ? expiration - lived : 0);
}

void CLCDPage::ClearChanged()
{
    // The page as it is now is what was drawn: the next change is measured
    // from where each child lies now. A child that has not changed has no
    // marks to clear and lies where it lay, unless the page itself changed;
    // after a drawing of the whole surface every child is measured where it
    // was drawn, whatever moved it.
    const bool every = !BoundsKnown() || drawnWhole;
    CLCDBase::ClearChanged();  // NOLINT(bugprone-parent-virtual-call): the children follow
    background.ClearChanged();
    drawnBounds.resize(children.size());
    const POINT pageOrigin = GetOrigin();
    for (size_t i = 0; i < children.size(); ++i) {
        CLCDBase* child = children[i];
        if (!every && !child->HasChanged())
            continue;
        child->ClearChanged();
        drawnBounds[i] = child->GetBounds(pageOrigin);
    }
    drawnWhole = false;
}

void CLCDPage::SetBackgroundBitmap(HBITMAP bitmap)
{
    background.SetBitmap(bitmap);
    background.SetSize(BackgroundWidth, BackgroundHeight);
    Change(useBackgroundBitmap, BOOL{TRUE});
}
