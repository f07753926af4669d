#pragma once
// Win32 subset: fonts and DrawTextExW.
//
// Fonts are GDI objects: SelectObject, DeleteObject and GetObjectW (which gives
// back the LOGFONTW a font was created from) take them like any other object.
// Faces resolve through fontconfig; "Arial", "Microsoft Sans Serif" and the
// default GUI face "MS Shell Dlg" fall back to the metric-compatible
// "Liberation Sans" where they are not installed.

#include "platform/win32/types.h"

constexpr int LF_FACESIZE = 32;

struct LOGFONTW {
    LONG lfHeight;  // < 0: character height in pixels; > 0: cell height; 0: the default height
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;  // 0 is normal; 600 and above select the bold face
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
};
static_assert(sizeof(LOGFONTW) == 92);

using LPLOGFONTW = LOGFONTW*;

constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_SEMIBOLD = 600;
constexpr LONG FW_BOLD = 700;

struct DRAWTEXTPARAMS {
    UINT cbSize;
    int iTabLength;
    int iLeftMargin;
    int iRightMargin;
    UINT uiLengthDrawn;
};
static_assert(sizeof(DRAWTEXTPARAMS) == 20);

using LPDRAWTEXTPARAMS = DRAWTEXTPARAMS*;

// DrawTextExW flags. Only these are implemented; DT_NOPREFIX is required
// (prefix underlining is not), and the text is always aligned to the top.
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;

// Creates a font from a LOGFONTW; null when no face at all can be loaded.
HFONT CreateFontIndirectW(const LOGFONTW* logfont);

// Draws, or with DT_CALCRECT measures, cchText UTF-16 units of text (-1: up to
// the terminator) in the rectangle with the font selected into the DC. Returns
// the height of the text, 0 on failure. With DT_CALCRECT the rectangle's right
// becomes left + margins + the widest line and its bottom top + the lines'
// height; nothing is drawn. The text is clipped to the rectangle.
int DrawTextExW(HDC hdc, LPCWSTR text, int cchText, LPRECT rect, UINT format, LPDRAWTEXTPARAMS params);

// A text kept for drawing again and again (the platform's own addition): a GDI
// object holding a copy of cchText units of text (-1: up to the terminator)
// and the layout of its last draw, freed with DeleteObject. Null when out of
// memory or for bad arguments.
struct HTEXTLAYOUT__;
using HTEXTLAYOUT = HTEXTLAYOUT__*;
HTEXTLAYOUT CreateTextLayoutW(LPCWSTR text, int cchText);

// DrawTextExW of the kept text's units, pixel for pixel, including DT_CALCRECT.
// While the font selected into the DC and the layout's options (single line,
// word breaking and the width it breaks at) stay those of its last call, the
// kept layout is used as it is and the units are not looked at again.
int DrawTextLayoutW(HDC hdc, HTEXTLAYOUT layout, LPRECT rect, UINT format, LPDRAWTEXTPARAMS params);

// The characters among cchText units of text (-1: up to the terminator) that
// the font can only draw as its missing glyph, because neither its face nor
// any installed face that fills in for it has them (the platform's own
// addition). Returns how many there are and writes the first `capacity` of
// them, as code points, to `characters`; -1 for bad arguments. Line breaks
// and format characters (joiners, direction marks), which draw nothing, are
// never among them.
int GetMissingGlyphCharactersW(HFONT font, LPCWSTR text, int cchText, DWORD* characters, int capacity);
