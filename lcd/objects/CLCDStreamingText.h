#pragma once
// A single line of text in a fixed box. A text that fits stands still with
// the fit alignment; a wider one waits for the start delay and then scrolls
// left forever as an endless band of text, gap, text, gap, with no jump at
// the wrap. The pieces of the band are CLCDText children that this object
// creates, owns and moves by their logical origins; the box's clip hides
// what lies outside.

#include "lcd/objects/CLCDCollection.h"
#include "lcd/objects/CLCDText.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CLCDStreamingText : public CLCDCollection {
public:
    CLCDStreamingText();
    ~CLCDStreamingText() override;

    HRESULT Initialize() override;
    // A move along one axis keeps the scroll position; a move in both
    // coordinates restarts the scroll.
    void SetOrigin(int x, int y) override;
    void SetOrigin(POINT point) override;
    // Only the first piece takes the new size; the others keep theirs.
    void SetSize(const SIZE& newSize) override;
    using CLCDCollection::SetSize;
    // Restarts: the text from its beginning, still for the start delay.
    void ResetUpdate() override;
    // Colours and the background mode reach the pieces at the next update,
    // without a restart.
    void SetBackgroundMode(int mode) override;
    void SetForegroundColor(COLORREF color) override;
    void SetBackgroundColor(COLORREF color) override;
    void OnDraw(CLCDGfxBase& gfx) override;
    // The scroll steps here, once per tick, whether the page is drawn or
    // not: a tick that draws nothing is not a pause. New colours reach the
    // pieces here too.
    void OnUpdate(DWORD tick) override;
    // A band still to be laid out, or a piece that moved or changed.
    BOOL HasChanged() override;
    // A shown text still to be laid out or recoloured changes at the next
    // update; one waiting out its start delay or scrolling, at its next move
    // (or, for a text that fits, when its delay ends and it has begun to
    // "scroll"). After that a text that fits stands still for good; a hidden
    // one only counts time, which its next update reads from the tick count
    // whenever that comes.
    DWORD UnchangedFor(DWORD tick) override;

    // A different text restarts the scroll; null and the current text are ignored.
    void SetText(const WCHAR* newText);
    // The separator between repeats; a new one rebuilds the band at the next
    // draw without restarting.
    void SetGapText(const WCHAR* newGap);
    // Where the text may end while it stands still. Until its first move a
    // text wider than the box shows only what comes before the last
    // occurrence of the first of these separators that leaves it within the
    // box (white space at its end aside), so that what the box would cut off
    // at its edge is not shown as though it were whole; the band that moves
    // shows everything. None set, or none that fits: the text is cut at the
    // box. A change restarts the text.
    void SetStillBreaks(std::vector<std::u16string> breaks);
    // As CLCDText's, on the font the pieces are given when they are made.
    void SetFontFaceName(const WCHAR* faceName);
    void SetFontPointSize(int points);
    void SetFontWeight(int weight);

    // Scrolling settings, set by the factories after Initialize.
    DWORD startDelay = 2000;  // milliseconds still after a restart
    int speed = 7;            // pixels per second
    int stepThreshold = 7;    // fewest whole pixels moved at once
    UINT fitAlignment = DT_LEFT;

protected:
    int AddTextChild(const WCHAR* piece);
    std::unique_ptr<CLCDText> MakePiece(const WCHAR* content);
    void RemoveAllChildren();
    void RecalcLayout();
    void ArrangeChildren();
    void MakeStillPiece();
    std::u16string StillTextAt(const std::u16string& separator, CLCDText& measure);
    void DrawStillPiece(CLCDGfxBase& gfx);
    // The collection's walk over the pieces, leaving out those that paint
    // nothing.
    void DrawBand(CLCDGfxBase& gfx);
    static bool PaintsNothing(CLCDText& piece);
    void ScrollBy(int dx);
    int WithinOneRepeat(int64_t pixels);

    CLCDText* Piece(size_t index) { return static_cast<CLCDText*>(children[index]); }
    void ReplaceFont(const LOGFONTW& logfont);
    void Recolour(CLCDBase& piece);
    void Advance(DWORD tick);
    // The longest time after an update that left `remainder` during which
    // the updates that follow gather less than a move.
    DWORD TimeToMoveFrom(float remainder) const;

    static constexpr int Waiting = 0;
    static constexpr int Scrolling = 1;

    DWORD elapsed = 0;
    DWORD referenceTick = 0;
    int state = Waiting;
    BOOL layoutDirty = FALSE;
    CLCDText* head = nullptr;
    // Drawn in place of the band from a restart to the band's first move,
    // where a still break ends the text within the box; null otherwise.
    std::unique_ptr<CLCDText> stillPiece;
    std::vector<std::u16string> stillBreaks;
    BOOL moved = FALSE;
    BOOL coloursDirty = TRUE;
    std::u16string text;
    std::u16string gapText = u"   ";
    HFONT font = nullptr;
    float scrollRemainder = 0.0f;
};
