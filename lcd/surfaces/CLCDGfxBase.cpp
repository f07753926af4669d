/*
 * Keeps an off-screen GDI bitmap whose pixels lie in a memory section directly behind a device
 * record, so drawing through the device context fills the very record that is handed out. The
 * sizes must be set and the memory context made before the drawing bitmap is created. Drawing then
 * runs between BeginDraw and EndDraw, clipped to a part of the surface if one is set. A failed
 * creation ends in Shutdown, which releases everything, zeroes the sizes and goes back to the
 * record given to UseRecord.
 */
#include "lcd/surfaces/CLCDGfxBase.h"

#include "lcd/surfaces/ScreenRect.h"

#include <cstring>
#include <new>

namespace {

// Palette indices above this one are white, the rest black: 129 black entries.
constexpr int LastBlackIndex = 128;
constexpr LONG PelsPerMeter = 3200;

}  // namespace

static_assert(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD) + 4 == CLCDGfxBase::BitmapInfoBytes);

CLCDGfxBase::~CLCDGfxBase()
{
    // The derived part is already destroyed here, so only the base's own release can still run.
    CLCDGfxBase::Shutdown();
}

HRESULT CLCDGfxBase::Initialize()
{
    return CreateMemoryDC();
}

HRESULT CLCDGfxBase::CreateMemoryDC()
{
    ++drawCount;
    hdc = CreateCompatibleDC(nullptr);
    if (hdc == nullptr) {
        Shutdown();
        return E_FAIL;
    }
    return S_OK;
}

// Overwrites the block, section and bitmap members without releasing them, so an earlier bitmap
// must have gone through Shutdown first.
HRESULT CLCDGfxBase::CreateDrawingBitmap(int bitCount)
{
    auto* block = new (std::nothrow) BYTE[BitmapInfoBytes];
    if (block == nullptr) {
        Shutdown();
        return E_OUTOFMEMORY;
    }
    bitmapInfo = reinterpret_cast<BITMAPINFO*>(block);
    FillBitmapInfo(bitCount);
    if (!MapRecord(bitmapInfo->bmiHeader.biSizeImage)) {
        Shutdown();
        return E_OUTOFMEMORY;
    }
    // The section remains this object's to close: deleting the bitmap does not do it.
    hBitmap = CreateDIBSection(hdc, bitmapInfo, DIB_RGB_COLORS, &bits, section, PixelOffset);
    if (hBitmap == nullptr) {
        Shutdown();
        return E_FAIL;
    }
    if (ownRecord != nullptr) {
        // The record ends exactly where the pixels begin: one of 4 bytes would start at offset 60
        // of the view, with the pixels at 64.
        auto* record = reinterpret_cast<DeviceBitmap*>(view + PixelOffset - sizeof(DeviceBitmap));
        record->format = ownRecord->format;
        deviceBitmap = record;
    }
    return S_OK;
}

bool CLCDGfxBase::MapRecord(size_t pixelBytes)
{
    // Backed by the paging file, so the pixels start as zeros. If mapping the view fails, the
    // section stays open until the caller's Shutdown.
    section = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                 static_cast<DWORD>(PixelOffset + pixelBytes), nullptr);
    if (section == nullptr)
        return false;
    view = static_cast<BYTE*>(MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    return view != nullptr;
}

void CLCDGfxBase::UnmapRecord()
{
    if (view != nullptr)
        UnmapViewOfFile(view);
    view = nullptr;
    if (section != nullptr)
        CloseHandle(section);
    section = nullptr;
    // Until now deviceBitmap may have pointed into the view that was just unmapped.
    deviceBitmap = ownRecord;
}

// The record is not owned and is never deleted here. It has to be set before CreateDrawingBitmap,
// which copies its format word into the shared memory.
void CLCDGfxBase::UseRecord(DeviceBitmap* record)
{
    ownRecord = record;
    deviceBitmap = record;
}

void CLCDGfxBase::FillBitmapInfo(int bitCount)
{
    std::memset(bitmapInfo, 0, BitmapInfoBytes);
    BITMAPINFOHEADER& header = bitmapInfo->bmiHeader;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = -height;  // rows top-down, as the device records them
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bitCount);
    header.biCompression = BI_RGB;
    // Counts no row padding, so rows must fill whole 4-byte units: 160 by 43 at 8 bits gives 6880
    // bytes, and the section is 6944 with the offset.
    header.biSizeImage = static_cast<DWORD>(bitCount * height * width / 8);
    header.biXPelsPerMeter = PelsPerMeter;
    header.biYPelsPerMeter = PelsPerMeter;
    header.biClrUsed = 256;
    header.biClrImportant = 256;
    // Written for the colour surface too, where 32-bit pixels do not use it.
    for (int i = 0; i < 256; ++i) {
        const BYTE level = i > LastBlackIndex ? 255 : 0;
        bitmapInfo->bmiColors[i] = RGBQUAD{level, level, level, 0};
    }
}

void CLCDGfxBase::Shutdown()
{
    // Inside an open bracket the DIB is still selected; GDI completes its
    // deletion when DeleteDC below lets it go.
    if (hBitmap != nullptr) {
        DeleteObject(hBitmap);
        hBitmap = nullptr;
        bits = nullptr;
    }
    hPrevBitmap = nullptr;
    partial = false;
    ++drawCount;
    UnmapRecord();
    delete[] reinterpret_cast<BYTE*>(bitmapInfo);
    bitmapInfo = nullptr;
    if (hdc != nullptr) {
        DeleteDC(hdc);
        hdc = nullptr;
    }
    width = 0;
    height = 0;
}

int CLCDGfxBase::ClearScreen()
{
    ++drawCount;
    const RECT cleared = GetDrawArea();
    return FillRect(hdc, &cleared, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

void CLCDGfxBase::SetDrawArea(const RECT& part)
{
    partial = true;
    area = screen_rect::Intersect(part, RECT{0, 0, width, height});
    ClipToDrawArea();
}

void CLCDGfxBase::DrawWholeSurface()
{
    partial = false;
    ClipToDrawArea();
}

RECT CLCDGfxBase::GetDrawArea() const
{
    return partial ? area : RECT{0, 0, width, height};
}

void CLCDGfxBase::ClipToDrawArea()
{
    if (!partial) {
        SelectClipRgn(hdc, nullptr);
        return;
    }
    // The device context keeps its own copy of the clip.
    const HRGN clip = CreateRectRgn(area.left, area.top, area.right, area.bottom);
    SelectClipRgn(hdc, clip);
    DeleteObject(clip);
}

void CLCDGfxBase::BeginDraw()
{
    ++drawCount;
    // Brackets do not nest: a second BeginDraw only counts, and the first EndDraw closes the
    // bracket.
    if (hPrevBitmap != nullptr || hdc == nullptr || hBitmap == nullptr)
        return;
    hPrevBitmap = SelectObject(hdc, hBitmap);
    SetTextColor(hdc, 0x00FFFFFF);
    SetBkColor(hdc, 0x00000000);
}

void CLCDGfxBase::EndDraw()
{
    if (hPrevBitmap == nullptr)
        return;
    // GDI may batch its calls, so the flush must come before anyone reads the pixels straight from
    // memory.
    GdiFlush();
    SelectObject(hdc, hPrevBitmap);
    hPrevBitmap = nullptr;
}

HDC CLCDGfxBase::GetHDC()
{
    return hdc;
}

DeviceBitmap* CLCDGfxBase::GetDeviceBitmap()
{
    return deviceBitmap;
}

DWORD CLCDGfxBase::GetDeviceBitmapFormat() const
{
    return deviceBitmap != nullptr ? deviceBitmap->format : 0;
}

BITMAPINFO* CLCDGfxBase::GetBitmapInfo()
{
    return bitmapInfo;
}

HBITMAP CLCDGfxBase::GetHBITMAP()
{
    return hBitmap;
}

int CLCDGfxBase::GetWidth()
{
    return width;
}

int CLCDGfxBase::GetHeight()
{
    return height;
}
