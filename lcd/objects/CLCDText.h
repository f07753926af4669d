#pragma once
// A piece of Unicode text in one font, colour and alignment inside the
// object's rectangle. The object owns its font and remembers two measured
// extents of its text (wrapped at its width, and without forced wrapping),
// measured again lazily at the first draw after the text, the font or the
// word-wrap setting changed. The text is drawn and measured as a kept text of
// the platform (CreateTextLayoutW), made at the first draw after it changed:
// the platform keeps its laid-out lines from draw to draw, so an unchanged
// text is not looked up by its characters every frame.

#include "lcd/objects/CLCDBase.h"

#include <string>

class CLCDText : public CLCDBase {
public:
    // Starts with the default GUI font at 8 points and white text.
    CLCDText();
    ~CLCDText() override;

    HRESULT Initialize() override;
    void OnDraw(CLCDGfxBase& gfx) override;

    // Every font change deletes the previous font and creates the new one
    // from a LOGFONTW; the stock default font is never destroyed by that.
    virtual void SetFont(const LOGFONTW& logfont);
    // Longer names are cut to the 31 units LOGFONTW holds; null is ignored.
    virtual void SetFontFaceName(const WCHAR* faceName);
    // Points at a fixed 96 pixels per inch, as a character height.
    virtual void SetFontPointSize(int points);
    virtual void SetFontWeight(int weight);
    virtual void SetFontColor(COLORREF color);
    virtual HFONT GetFont();
    // Ignores null and the current text, so setting the same text every tick
    // costs one comparison. A new text resets both margins to 0.
    virtual void SetText(const WCHAR* newText);
    virtual const WCHAR* GetText();
    virtual void SetWordWrap(BOOL enable);
    virtual SIZE& GetWrappedExtent();
    virtual SIZE& GetLineExtent();
    // Measures on a scratch device context: as one line into the line extent,
    // or wrapped at the object's width into the wrapped extent.
    virtual void MeasureText(BOOL singleLine);
    virtual void SetLeftMargin(int margin);
    virtual int GetLeftMargin();
    virtual void SetRightMargin(int margin);
    virtual int GetRightMargin();
    // Replaces the previous alignment bits; the extents stay as they are.
    virtual void SetAlignment(UINT newAlignment);

    // Measures both extents as the next draw would, if they are stale; lets
    // an owner learn a new text's extents without drawing it.
    void UpdateExtents();

protected:
    void TakeDefaultFont();
    // The opaque box: black, and the logical rectangle in the background colour.
    void FillBackground(HDC hdc);
    // Both extents, measured on `hdc` with this object's font selected.
    void MeasureExtents(HDC hdc);
    // DrawTextExW of the text, with drawParams, through the kept text;
    // straight from `text` when the platform cannot keep it.
    int DrawKeptText(HDC hdc, RECT& rect, UINT flags);

    std::u16string text;
    HFONT font = nullptr;
    int drawLength = 0;
    UINT format = DT_NOPREFIX;
    BOOL extentsDirty = TRUE;
    DRAWTEXTPARAMS drawParams{sizeof(DRAWTEXTPARAMS), 0, 0, 0, 0};
    UINT alignment = DT_LEFT;
    SIZE wrappedExtent{0, 0};
    SIZE lineExtent{0, 0};
    HTEXTLAYOUT keptText = nullptr;  // owned; null until drawn or measured
};
