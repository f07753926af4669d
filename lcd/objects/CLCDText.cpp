#include "lcd/objects/CLCDText.h"

#include "lcd/objects/LogfontEdit.h"
#include "lcd/surfaces/CLCDGfxBase.h"

#include <algorithm>

namespace {

constexpr int kDefaultPoints = 8;
constexpr COLORREF kDefaultColor = 0x00FFFFFF;

}  // namespace

CLCDText::CLCDText()
{
    TakeDefaultFont();
    SetForegroundColor(kDefaultColor);
}

CLCDText::~CLCDText()
{
    DeleteObject(font);
    DeleteObject(keptText);
}

HRESULT CLCDText::Initialize()
{
    // TakeDefaultFont overwrites the handle without deleting it, so the old font has to go first.
    // The text and its margins survive a second Initialize.
    DeleteObject(font);
    TakeDefaultFont();
    SetForegroundColor(kDefaultColor);
    return font != nullptr ? S_OK : E_OUTOFMEMORY;
}

void CLCDText::TakeDefaultFont()
{
    font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    // Turns the shared stock font into one this object owns, because SetFont creates a fresh font
    // from the edited record. Without a stock font the handle stays null and Initialize reports
    // failure.
    if (font != nullptr)
        SetFontPointSize(kDefaultPoints);
}

void CLCDText::SetFont(const LOGFONTW& logfont)
{
    // Deleting the stock default font has no effect, so the first change
    // after Initialize leaves that shared font alone.
    if (font != nullptr)
        DeleteObject(font);
    font = CreateFontIndirectW(&logfont);
    // The kept text survives a font change, since it is built from the characters alone; only the
    // extents go stale.
    extentsDirty = TRUE;
    MarkChanged();
}

void CLCDText::SetFontFaceName(const WCHAR* faceName)
{
    if (faceName == nullptr)
        return;
    LOGFONTW logfont = logfont_edit::Of(font);
    logfont_edit::SetFaceName(logfont, faceName);
    SetFont(logfont);
}

void CLCDText::SetFontPointSize(int points)
{
    LOGFONTW logfont = logfont_edit::Of(font);
    logfont_edit::SetPointSize(logfont, points);
    SetFont(logfont);
}

void CLCDText::SetFontWeight(int weight)
{
    LOGFONTW logfont = logfont_edit::Of(font);
    logfont.lfWeight = weight;
    SetFont(logfont);
}

void CLCDText::SetFontColor(COLORREF color)
{
    SetForegroundColor(color);
}

HFONT CLCDText::GetFont()
{
    return font;
}

void CLCDText::SetText(const WCHAR* newText)
{
    if (newText == nullptr || text == newText)
        return;
    text = newText;
    // The kept text still holds the old characters; once it is null, the next DrawKeptText builds
    // a new one.
    DeleteObject(keptText);
    keptText = nullptr;
    drawLength = int(text.size());
    drawParams.iLeftMargin = 0;
    drawParams.iRightMargin = 0;
    extentsDirty = TRUE;
    MarkChanged();
}

const WCHAR* CLCDText::GetText()
{
    return text.c_str();
}

void CLCDText::SetWordWrap(BOOL enable)
{
    extentsDirty = TRUE;
    Change(format, enable ? (format | DT_WORDBREAK) : (format & ~DT_WORDBREAK));
}

SIZE& CLCDText::GetWrappedExtent()
{
    return wrappedExtent;
}

SIZE& CLCDText::GetLineExtent()
{
    return lineExtent;
}

void CLCDText::MeasureText(BOOL singleLine)
{
    const HDC hdc = CreateCompatibleDC(nullptr);
    SetMapMode(hdc, MM_TEXT);
    SetBkMode(hdc, GetBackgroundMode());
    SelectObject(hdc, font);

    RECT rect{0, 0, size.cx, size.cy};
    if (singleLine) {
        DrawKeptText(hdc, rect, format | DT_CALCRECT | DT_SINGLELINE);
        lineExtent = SIZE{rect.right, rect.bottom};
    } else {
        DrawKeptText(hdc, rect, format | DT_CALCRECT | DT_WORDBREAK);
        wrappedExtent = SIZE{rect.right, rect.bottom};
    }
    // Deleting the context deselects the font.
    DeleteDC(hdc);
}

void CLCDText::MeasureExtents(HDC hdc)
{
    RECT rect{0, 0, GetWidth(), GetHeight()};
    DrawKeptText(hdc, rect, format | DT_CALCRECT | DT_WORDBREAK);
    wrappedExtent = SIZE{rect.right, rect.bottom};
    // DT_CALCRECT overwrote the rectangle with the wrapped result, so the second pass needs the
    // full box again. With word wrap on, format already holds DT_WORDBREAK and both passes measure
    // alike.
    rect = RECT{0, 0, GetWidth(), GetHeight()};
    DrawKeptText(hdc, rect, format | DT_CALCRECT);
    lineExtent = SIZE{rect.right, rect.bottom};
    extentsDirty = FALSE;
}

int CLCDText::DrawKeptText(HDC hdc, RECT& rect, UINT flags)
{
    if (keptText == nullptr)
        keptText = CreateTextLayoutW(text.c_str(), drawLength);
    // A failed creation leaves the handle null, so the next call tries again.
    if (keptText == nullptr)
        return DrawTextExW(hdc, text.c_str(), drawLength, &rect, flags, &drawParams);
    return DrawTextLayoutW(hdc, keptText, &rect, flags, &drawParams);
}

void CLCDText::UpdateExtents()
{
    if (!extentsDirty || drawLength == 0)
        return;
    const HDC hdc = CreateCompatibleDC(nullptr);
    SelectObject(hdc, font);
    MeasureExtents(hdc);
    // Deleting the context deselects the font.
    DeleteDC(hdc);
}

void CLCDText::SetLeftMargin(int margin)
{
    Change(drawParams.iLeftMargin, margin);
}

int CLCDText::GetLeftMargin()
{
    return drawParams.iLeftMargin;
}

void CLCDText::SetRightMargin(int margin)
{
    Change(drawParams.iRightMargin, margin);
}

int CLCDText::GetRightMargin()
{
    return drawParams.iRightMargin;
}

void CLCDText::SetAlignment(UINT newAlignment)
{
    // Clears the old bits before the member is overwritten. From DT_CENTER (1) to DT_RIGHT (2),
    // 0x801 becomes 0x802 and DT_NOPREFIX stays.
    Change(format, (format & ~alignment) | newAlignment);
    alignment = newAlignment;
}

void CLCDText::FillBackground(HDC hdc)
{
    // Outside the logical size the box is black, not the background colour.
    // Each pixel is filled once: the black goes only where the logical
    // rectangle, filled with the colour, does not reach.
    const RECT box{0, 0, size.cx, size.cy};
    const RECT logical{0, 0, logicalSize.cx, logicalSize.cy};
    // An empty logical size leaves the whole box black.
    const int logicalRight = std::max(0, std::min(logical.right, box.right));
    const RECT right{logicalRight, 0, box.right, box.bottom};
    const RECT below{0, std::max(0, logical.bottom), logicalRight, box.bottom};
    const HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    FillRect(hdc, &right, black);
    FillRect(hdc, &below, black);
    const HBRUSH brush = CreateSolidBrush(backgroundColor);
    FillRect(hdc, &logical, brush);
    DeleteObject(brush);
}

void CLCDText::OnDraw(CLCDGfxBase& gfx)
{
    const HDC hdc = gfx.GetHDC();
    const bool opaque = GetBackgroundMode() == OPAQUE;
    if (opaque)
        FillBackground(hdc);
    if (drawLength == 0)
        return;

    // The walk that draws this text restores the context afterwards. The
    // cells an opaque text would fill lie inside the logical rectangle,
    // which holds the background colour already: the glyphs are drawn
    // transparent over it, with the same pixels and each one written once.
    SetMapMode(hdc, MM_TEXT);
    SetBkMode(hdc, opaque ? TRANSPARENT : GetBackgroundMode());
    SetBkColor(hdc, backgroundColor);
    SelectObject(hdc, font);
    SetTextColor(hdc, foregroundColor);

    if (extentsDirty)
        MeasureExtents(hdc);
    if (IsVisible()) {
        RECT rect{0, 0, logicalSize.cx, logicalSize.cy};
        DrawKeptText(hdc, rect, format);
        if (inverted)
            InvertRect(hdc, &rect);
    }
}
