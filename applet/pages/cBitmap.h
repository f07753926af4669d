#pragma once
// The colour page's background picture: the PNG resource decoded into a 32-bit
// DIB section that the page borrows and draws on every frame.

#include "platform/win32.h"

class cBitmap {
public:
    cBitmap() = default;
    virtual ~cBitmap();
    cBitmap(const cBitmap&) = delete;
    cBitmap& operator=(const cBitmap&) = delete;

    // Decodes resource 147 of type "PNG" from the module. S_OK, or E_FAIL (or the
    // stream's failure code) with nothing held. GDI+ must have been started.
    HRESULT LoadFromResource(HINSTANCE instance);
    // Frees what is held; an empty picture stays empty.
    void Release();

    // Owned here; the page only borrows it. Null while nothing is held.
    HBITMAP GetHBITMAP() const { return m_hBitmap; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

private:
    Gdiplus::Bitmap* m_pBitmap = nullptr;
    HBITMAP m_hBitmap = nullptr;
    int m_width = 0;
    int m_height = 0;
};
