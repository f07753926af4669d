#pragma once
// A drawing surface: the off-screen picture of one keyboard LCD. Drawables paint
// on it through an ordinary memory device context; once per frame the output
// takes its DeviceBitmap, the pixel record in the device's own format. The
// drawing bitmap's pixels are the record's own: the picture is drawn straight
// into the memory that is sent, and a frame costs no copy.
//
// Lifecycle: constructed (sizes 0, no GDI objects), Initialize'd (DC, DIB and
// sizes set; may be repeated, it starts with a Shutdown), inside a drawing
// bracket between BeginDraw and EndDraw, then shut down or destroyed.

#include "abi/service_abi.h"
#include "platform/win32.h"

class CLCDGfxBase {
public:
    CLCDGfxBase() = default;
    CLCDGfxBase(const CLCDGfxBase&) = delete;
    CLCDGfxBase& operator=(const CLCDGfxBase&) = delete;

    virtual ~CLCDGfxBase();
    // The base creates only the memory DC; the devices add their drawing bitmap.
    virtual HRESULT Initialize();
    virtual void Shutdown();
    // Fills the draw area black (the whole surface unless a pass over part
    // of it runs).
    virtual int ClearScreen();
    virtual void BeginDraw();
    virtual void EndDraw();
    virtual HDC GetHDC();
    virtual DeviceBitmap* GetDeviceBitmap();
    virtual BITMAPINFO* GetBitmapInfo();
    virtual HBITMAP GetHBITMAP();
    // The depth of the device, not of the drawing bitmap: the monochrome surface
    // draws at 8 bits and answers 1.
    virtual int GetBitsPerPixel() = 0;
    virtual int GetWidth();
    virtual int GetHeight();

    // The part of the surface a drawing pass paints: the whole surface,
    // unless the output redraws only what changed. While a part is drawn,
    // it is the device context's clip, and every clip a draw walk sets lies
    // inside it. SetDrawArea takes the part (cut to the surface) and clips
    // to it; DrawWholeSurface goes back to the whole, without a clip.
    void SetDrawArea(const RECT& area);
    void DrawWholeSurface();
    RECT GetDrawArea() const;
    bool DrawsWholeSurface() const { return !partial; }
    // Makes the draw area the device context's clip again: none while the
    // whole surface is drawn.
    void ClipToDrawArea();
    // Counts whatever may have changed the picture: drawing brackets, clears
    // and (re)initialisations. Whoever drew the picture last knows from it
    // whether the surface still holds what it drew.
    DWORD GetDrawCount() const { return drawCount; }

    // The format word of the device record (BitmapFormatMono or BitmapFormatColor;
    // 0 without a record), read without copying the picture into the record.
    DWORD GetDeviceBitmapFormat() const;

    // Size of the bitmapInfo block: header, 256 palette entries and 4 spare bytes.
    static constexpr size_t BitmapInfoBytes = 1068;

protected:
    // Builds the drawing bitmap of the current width and height at the given
    // depth. Returns 0, or E_OUTOFMEMORY / E_FAIL after releasing everything.
    HRESULT CreateDrawingBitmap(int bitCount);
    // Creates the memory DC; E_FAIL after releasing everything.
    HRESULT CreateMemoryDC();
    // The device record of the derived class, which it points deviceBitmap
    // at. Until a drawing bitmap exists, it is the record handed out: a black
    // picture of the right format.
    void UseRecord(DeviceBitmap* record);

    DeviceBitmap* deviceBitmap = nullptr;
    int width = 0;
    int height = 0;
    BITMAPINFO* bitmapInfo = nullptr;
    HDC hdc = nullptr;
    HBITMAP hBitmap = nullptr;
    // Non-null exactly while a drawing bracket is open.
    HGDIOBJ hPrevBitmap = nullptr;
    // The DIB section's pixel memory; it belongs to hBitmap.
    void* bits = nullptr;
    DWORD drawCount = 0;

private:
    void FillBitmapInfo(int bitCount);
    // Makes the memory the drawing bitmap and the sent record share.
    bool MapRecord(size_t pixelBytes);
    void UnmapRecord();

    // The record in the shared memory: the format word, then the pixels,
    // which start on a cache line.
    static constexpr size_t PixelOffset = 64;
    DeviceBitmap* ownRecord = nullptr;
    bool partial = false;
    RECT area{0, 0, 0, 0};
    HANDLE section = nullptr;
    BYTE* view = nullptr;
};
