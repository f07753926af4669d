#pragma once
// Win32 subset: the resource table and the image decode.
//
// A module's resources are a table that the build generates from a folder of
// files (pistevo_embed_resources in platform/resources/). Icons are stored as
// whole ICO files under RT_GROUP_ICON; LoadImageW and LoadIconW decode them. The
// GDI+ part decodes a PNG from a stream over global memory into a 32-bit DIB whose
// colours are premultiplied by alpha, without colour management: colour-space
// chunks (iCCP, cHRM, gAMA, sRGB) change nothing.

#include "platform/win32/types.h"

#include <cstdint>
#include <vector>

// ---- Resources -----------------------------------------------------------

using SIZE_T = size_t;
using ULONG_PTR = uintptr_t;
using UINT32 = uint32_t;

inline LPCWSTR MAKEINTRESOURCEW(WORD id)
{
    return reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(id));
}
inline bool IS_INTRESOURCE(LPCWSTR name)
{
    return (reinterpret_cast<uintptr_t>(name) >> 16) == 0;
}

inline const LPCWSTR RT_ICON = MAKEINTRESOURCEW(3);
inline const LPCWSTR RT_MENU = MAKEINTRESOURCEW(4);
inline const LPCWSTR RT_DIALOG = MAKEINTRESOURCEW(5);
inline const LPCWSTR RT_GROUP_ICON = MAKEINTRESOURCEW(14);

constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT LR_DEFAULTCOLOR = 0x0000;
constexpr UINT LR_DEFAULTSIZE = 0x0040;
constexpr UINT LR_SHARED = 0x8000;

// The size LoadIconW loads, and LoadImageW with LR_DEFAULTSIZE.
constexpr int DEFAULT_ICON_SIZE = 32;

// Names and types are integer ids (MAKEINTRESOURCEW) or strings; string types
// compare without regard to case. A null module finds nothing.
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
DWORD SizeofResource(HMODULE module, HRSRC resource);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL resource);  // the bytes stay valid for the life of the process

// Icons only. A size of 0 takes the stored image's size (or 32 with LR_DEFAULTSIZE);
// the stored image nearest the asked size is resampled to it. Shared icons
// (LR_SHARED, and every LoadIconW icon) are made once and never freed.
HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height, UINT flags);
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);

// ---- Global memory -------------------------------------------------------

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_DISCARDABLE = 0x0100;

// Blocks never move; locking counts, and a block can be freed locked or not.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
LPVOID GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
SIZE_T GlobalSize(HGLOBAL block);
HGLOBAL GlobalFree(HGLOBAL block);  // null on success, the block when it was not one

// ---- Streams -------------------------------------------------------------

// A reference-counted byte source, read from the start.
struct IStream {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    // Reads up to `count` bytes; `read` (if given) gets how many came. S_FALSE at the end.
    virtual HRESULT Read(void* out, ULONG count, ULONG* read) = 0;

protected:
    ~IStream() = default;
};
using LPSTREAM = IStream*;

// A stream over the block's bytes. With deleteOnRelease the last Release frees the block.
HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, LPSTREAM* stream);

// ---- GDI+ ----------------------------------------------------------------

namespace Gdiplus {

enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    UnknownImageFormat = 13,
    GdiplusNotInitialized = 18,
};

using ARGB = DWORD;

class Color {
public:
    explicit Color(ARGB argb = 0xFF000000) : argb(argb) {}
    ARGB GetValue() const { return argb; }

private:
    ARGB argb;
};

struct GdiplusStartupInput {
    UINT32 GdiplusVersion = 1;
    void* DebugEventCallback = nullptr;  // never called: nothing here reports debug events
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
};

// Decoding needs a started library, as it does elsewhere; starts and shutdowns nest.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, void* output);
void GdiplusShutdown(ULONG_PTR token);

// A decoded picture. The stream is read to its end while the bitmap is made and
// never again, so its memory may go as soon as the constructor returns. A stream
// that is not a readable PNG leaves an empty bitmap whose last status says why;
// every later call then fails with that status.
class Bitmap {
public:
    Bitmap(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    Status GetLastStatus() const { return lastStatus; }
    UINT GetWidth() const { return static_cast<UINT>(width); }
    UINT GetHeight() const { return static_cast<UINT>(height); }
    // A new 32-bit top-down DIB section of the picture over `background`; the caller owns it.
    Status GetHBITMAP(const Color& background, HBITMAP* bitmap);

private:
    Status lastStatus = Ok;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, not premultiplied, top row first
};

}  // namespace Gdiplus
