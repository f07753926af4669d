#include "lcd/objects/CLCDStreamingText.h"

#include "lcd/objects/LogfontEdit.h"
#include "lcd/surfaces/CLCDGfxBase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace {

constexpr int kDefaultPoints = 8;

std::u16string WithoutTrailingSpaces(std::u16string_view piece)
{
    const size_t last = piece.find_last_not_of(u' ');
    return std::u16string(last == std::u16string_view::npos ? std::u16string_view() : piece.substr(0, last + 1));
}

}  // namespace

CLCDStreamingText::CLCDStreamingText() = default;

CLCDStreamingText::~CLCDStreamingText()
{
    RemoveAllChildren();
    DeleteObject(font);
}

HRESULT CLCDStreamingText::Initialize()
{
    state = Waiting;
    startDelay = 2000;
    speed = 7;
    stepThreshold = 7;
    elapsed = 0;
    referenceTick = GetTickCount();
    scrollRemainder = 0.0f;
    layoutDirty = FALSE;
    head = nullptr;
    DeleteObject(font);
    font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    if (font != nullptr)
        SetFontPointSize(kDefaultPoints);
    return S_OK;
}

void CLCDStreamingText::ReplaceFont(const LOGFONTW& logfont)
{
    // Deleting the stock default font has no effect.
    if (font != nullptr)
        DeleteObject(font);
    font = CreateFontIndirectW(&logfont);
}

void CLCDStreamingText::SetFontFaceName(const WCHAR* faceName)
{
    if (faceName == nullptr)
        return;
    LOGFONTW logfont = logfont_edit::Of(font);
    logfont_edit::SetFaceName(logfont, faceName);
    ReplaceFont(logfont);
}

void CLCDStreamingText::SetFontPointSize(int points)
{
    LOGFONTW logfont = logfont_edit::Of(font);
    logfont_edit::SetPointSize(logfont, points);
    ReplaceFont(logfont);
}

void CLCDStreamingText::SetFontWeight(int weight)
{
    LOGFONTW logfont = logfont_edit::Of(font);
    logfont.lfWeight = weight;
    ReplaceFont(logfont);
}

void CLCDStreamingText::SetOrigin(int x, int y)
{
    CLCDBase::SetOrigin(POINT{x, y});
    for (CLCDBase* piece : children) {
        const POINT before = piece->GetOrigin();
        piece->SetOrigin(x, y);
        if (before.x != x && before.y != y) {
            ResetUpdate();
            return;
        }
    }
}

void CLCDStreamingText::SetOrigin(POINT point)
{
    CLCDBase::SetOrigin(point);
    SetOrigin(point.x, point.y);
}

void CLCDStreamingText::SetSize(const SIZE& newSize)
{
    Change(size, newSize);
    SetLogicalSize(newSize);
    if (!children.empty())
        children.front()->SetSize(newSize);
}

void CLCDStreamingText::ResetUpdate()
{
    state = Waiting;
    elapsed = 0;
    scrollRemainder = 0.0f;
    referenceTick = GetTickCount();
    head = nullptr;
    layoutDirty = TRUE;
    RemoveAllChildren();
    AddTextChild(text.c_str());
}

void CLCDStreamingText::SetBackgroundMode(int mode)
{
    CLCDBase::SetBackgroundMode(mode);
    coloursDirty = TRUE;
}

void CLCDStreamingText::SetForegroundColor(COLORREF color)
{
    CLCDBase::SetForegroundColor(color);
    coloursDirty = TRUE;
}

void CLCDStreamingText::SetBackgroundColor(COLORREF color)
{
    CLCDBase::SetBackgroundColor(color);
    coloursDirty = TRUE;
}

void CLCDStreamingText::OnUpdate(DWORD tick)
{
    elapsed = tick - referenceTick;
    // A hidden text is not drawn and so does not move.
    if (!IsVisible())
        return;
    // The page's ticks stop while the device is away. Carrying the whole
    // pause into one move would throw the band out of the box and bring it
    // back one piece per step, so a pause longer than the start delay starts
    // the band again from its beginning, as a new text does. A text that fits
    // never moves: laying it out again would only draw it again unchanged.
    if (state == Scrolling && elapsed > startDelay && children.size() > 1)
        ResetUpdate();
    // A new band is laid out by its first draw, which shows it unmoved and
    // in the colours its pieces were made with.
    if (layoutDirty)
        return;
    Advance(tick);
    if (coloursDirty) {
        for (CLCDBase* piece : children)
            Recolour(*piece);
        if (stillPiece != nullptr)
            Recolour(*stillPiece);
        coloursDirty = FALSE;
    }
}

void CLCDStreamingText::Recolour(CLCDBase& piece)
{
    piece.SetBackgroundMode(backgroundMode);
    piece.SetBackgroundColor(backgroundColor);
    piece.SetForegroundColor(foregroundColor);
}

BOOL CLCDStreamingText::HasChanged()
{
    return layoutDirty || CLCDCollection::HasChanged();
}

DWORD CLCDStreamingText::UnchangedFor(DWORD tick)
{
    if (!IsVisible())
        return Forever;
    if (layoutDirty || coloursDirty)
        return 0;
    const DWORD since = tick - referenceTick;
    const bool band = children.size() > 1;
    if (state == Waiting) {
        // The delay ends at the first update more than startDelay after the
        // restart, which moves nothing; a band's first move comes after that.
        if (since > startDelay)
            return 0;
        const uint64_t wait = uint64_t{startDelay} - since + 1 + (band ? TimeToMoveFrom(0.0f) : 0);
        return static_cast<DWORD>(std::min<uint64_t>(wait, Forever - 1));
    }
    if (!band)
        return Forever;
    const DWORD move = TimeToMoveFrom(scrollRemainder);
    return move > since ? move - since : 0;
}

DWORD CLCDStreamingText::TimeToMoveFrom(float remainder) const
{
    // Settings that move backwards or on every update are not worth a
    // prediction.
    if (speed <= 0 || stepThreshold <= 0)
        return 0;
    // Each update adds its own float delta, so the sum of many can come out
    // a little above the exact one: the margin keeps the answer short of
    // the first update that can reach the threshold, at the price of now
    // and then waking one beat early.
    const double need = static_cast<double>(stepThreshold) - remainder;
    const double margin = 0.001 + need / 1000.0;
    const double milliseconds = std::floor((need - margin) * 1000.0 / speed);
    if (milliseconds <= 0.0)
        return 0;
    return static_cast<DWORD>(std::min(milliseconds, static_cast<double>(Forever - 1)));
}

void CLCDStreamingText::SetText(const WCHAR* newText)
{
    if (newText == nullptr || text == newText)
        return;
    text = newText;
    layoutDirty = TRUE;
    ResetUpdate();
}

void CLCDStreamingText::SetStillBreaks(std::vector<std::u16string> breaks)
{
    if (breaks == stillBreaks)
        return;
    stillBreaks = std::move(breaks);
    ResetUpdate();
}

void CLCDStreamingText::SetGapText(const WCHAR* newGap)
{
    if (newGap == nullptr || gapText == newGap)
        return;
    gapText = newGap;
    layoutDirty = TRUE;
}

std::unique_ptr<CLCDText> CLCDStreamingText::MakePiece(const WCHAR* content)
{
    auto piece = std::make_unique<CLCDText>();
    piece->Initialize();
    piece->SetText(content);
    piece->SetOrigin(origin);
    piece->SetLogicalOrigin(logicalOrigin);
    piece->SetSize(GetWidth(), GetHeight());
    piece->SetBackgroundMode(backgroundMode);
    piece->SetBackgroundColor(backgroundColor);
    piece->SetFontColor(foregroundColor);
    piece->SetFont(logfont_edit::Of(font));
    return piece;
}

int CLCDStreamingText::AddTextChild(const WCHAR* content)
{
    CLCDText* piece = MakePiece(content).release();
    layoutDirty = TRUE;
    AddObject(piece);
    if (head == nullptr)
        head = piece;
    return int(children.size()) - 1;
}

void CLCDStreamingText::RemoveAllChildren()
{
    for (CLCDBase* piece : children)
        delete piece;
    children.clear();
    stillPiece.reset();
    MarkChanged();
}

void CLCDStreamingText::OnDraw(CLCDGfxBase& gfx)
{
    if (layoutDirty) {
        RecalcLayout();
        layoutDirty = FALSE;
    }
    if (stillPiece != nullptr)
        DrawStillPiece(gfx);
    else
        DrawBand(gfx);
}

void CLCDStreamingText::DrawBand(CLCDGfxBase& gfx)
{
    if (!IsVisible())
        return;
    // Most of a band lies outside the box: a piece that cannot reach it is
    // only measured, as its draw would measure it.
    for (size_t i = 0; i < children.size(); ++i) {
        CLCDText* piece = Piece(i);
        if (!piece->IsVisible())
            continue;
        if (PaintsNothing(*piece)) {
            piece->UpdateExtents();
            continue;
        }
        piece->OnPrepareDraw(gfx);
        DrawChild(gfx, *piece, POINT{0, 0});
    }
}

bool CLCDStreamingText::PaintsNothing(CLCDText& piece)
{
    // A piece paints its box and its logical rectangle, both placed at its
    // logical origin (the box black in opaque mode, the glyphs and their
    // inversion inside the logical rectangle), and the walk clips that to
    // its box at its origin. A negative size spans the other way: such a
    // piece is drawn as it comes.
    const int width = piece.GetWidth();
    const int height = piece.GetHeight();
    if (width < 0 || height < 0)
        return false;
    const POINT& at = piece.GetLogicalOrigin();
    const SIZE& logical = piece.GetLogicalSize();
    return at.x >= width || at.y >= height || int64_t{at.x} + std::max(width, int(logical.cx)) <= 0 ||
           int64_t{at.y} + std::max(height, int(logical.cy)) <= 0;
}

void CLCDStreamingText::DrawStillPiece(CLCDGfxBase& gfx)
{
    if (!IsVisible())
        return;
    // It stands where the band's first piece stands and paints the same
    // cell, so that only what lies past the still break is missing.
    CLCDText* first = Piece(0);
    stillPiece->SetOrigin(first->GetOrigin());
    stillPiece->SetSize(first->GetSize());
    stillPiece->SetLogicalOrigin(first->GetLogicalOrigin());
    stillPiece->SetLogicalSize(first->GetLogicalSize());
    stillPiece->OnPrepareDraw(gfx);
    DrawChild(gfx, *stillPiece, POINT{0, 0});
}

// The time base is the update's own tick count, so that an update a ticker
// hands over late, for a tick it left out, counts as that tick.
void CLCDStreamingText::Advance(DWORD tick)
{
    if (state == Waiting) {
        if (elapsed > startDelay) {
            state = Scrolling;
            elapsed = 0;
            referenceTick = tick;
        }
        return;
    }
    // The product is taken in 64 bits so that no frame length can wrap it,
    // divided in double precision and kept as a float; the fraction of a
    // pixel carries to the next move.
    const int64_t pixelMilliseconds = int64_t{speed} * int64_t{elapsed};
    const float delta = static_cast<float>(static_cast<double>(pixelMilliseconds) / 1000.0);
    referenceTick = tick;
    if (children.size() <= 1)
        return;
    const float accumulated = scrollRemainder + delta;
    if (accumulated >= static_cast<float>(stepThreshold)) {
        const float whole = std::trunc(accumulated);
        scrollRemainder = accumulated - whole;
        ScrollBy(-WithinOneRepeat(static_cast<int64_t>(whole)));
    } else {
        scrollRemainder = accumulated;
    }
}

void CLCDStreamingText::RecalcLayout()
{
    if (children.empty())
        return;
    CLCDText* first = Piece(0);
    first->SetFont(logfont_edit::Of(font));
    first->MeasureText(TRUE);
    if (first->GetLineExtent().cx > GetWidth()) {
        first->SetAlignment(DT_LEFT);
        AddTextChild(gapText.c_str());
        AddTextChild(text.c_str());
        AddTextChild(gapText.c_str());
    } else {
        first->SetAlignment(fitAlignment);
    }
    // The pieces are measured as their first draw would measure them and
    // laid out before anything is drawn, so this frame already shows the
    // band as the following frames do, with no piece drawn over another.
    for (size_t i = 0; i < children.size(); ++i)
        Piece(i)->UpdateExtents();
    ArrangeChildren();
    if (children.size() > 1)
        MakeStillPiece();
}

void CLCDStreamingText::MakeStillPiece()
{
    std::unique_ptr<CLCDText> measure = MakePiece(u"");
    for (const std::u16string& separator : stillBreaks) {
        const std::u16string still = StillTextAt(separator, *measure);
        if (!still.empty()) {
            measure->SetText(still.c_str());
            stillPiece = std::move(measure);
            return;
        }
    }
}

std::u16string CLCDStreamingText::StillTextAt(const std::u16string& separator, CLCDText& measure)
{
    // The longer the text before an occurrence, the wider it is: the last
    // that fits comes just before the first that does not.
    std::u16string still;
    if (separator.empty())
        return still;
    for (size_t at = text.find(separator); at != std::u16string::npos;
         at = text.find(separator, at + separator.size())) {
        const std::u16string before = WithoutTrailingSpaces(std::u16string_view(text).substr(0, at));
        if (before.empty() || before == still)
            continue;
        measure.SetText(before.c_str());
        measure.UpdateExtents();
        if (measure.GetLineExtent().cx > GetWidth())
            break;
        still = before;
    }
    return still;
}

void CLCDStreamingText::ArrangeChildren()
{
    if (children.size() <= 1)
        return;
    // The band starts where the first piece stands, each piece as wide as
    // its measured text.
    int x = children.front()->GetLogicalOrigin().x;
    for (size_t i = 0; i < children.size(); ++i) {
        CLCDText* piece = Piece(i);
        const SIZE extent = piece->GetLineExtent();
        piece->SetLogicalSize(extent.cx, extent.cy);
        piece->SetLogicalOrigin(x, piece->GetLogicalOrigin().y);
        x += extent.cx;
    }
}

int CLCDStreamingText::WithinOneRepeat(int64_t pixels)
{
    // One text and one gap make a repeat of the band: a move by whole repeats
    // shows the same picture, so only the rest is moved, and no move, however
    // long its frame, leaves the box empty or the range of a coordinate.
    const int64_t repeat = int64_t{Piece(0)->GetLineExtent().cx} + Piece(1)->GetLineExtent().cx;
    return repeat > 0 ? static_cast<int>(pixels % repeat) : 0;
}

void CLCDStreamingText::ScrollBy(int dx)
{
    // Once the band moves it shows the whole text.
    if (dx != 0)
        stillPiece.reset();
    for (CLCDBase* piece : children) {
        const POINT at = piece->GetLogicalOrigin();
        piece->SetLogicalOrigin(at.x + dx, at.y);
    }
    if (head == nullptr || std::abs(head->GetLogicalOrigin().x) < head->GetLineExtent().cx)
        return;
    // The head has left the box: it moves to the end of the band.
    children.erase(children.begin());
    AddObject(head);
    ArrangeChildren();
    head = children.empty() ? nullptr : Piece(0);
}
