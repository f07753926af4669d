/*
 * Sets up the 8-bit drawing surface in the same order as the colour one, and clears its pixels
 * directly through the bitmap's memory.
 */
#include "lcd/surfaces/CLCDGfxMono.h"

#include <cstring>

CLCDGfxMono::CLCDGfxMono()
{
    record.header.format = BitmapFormatMono;
    UseRecord(&record.header);
}

HRESULT CLCDGfxMono::Initialize()
{
    Shutdown();
    width = Width;
    height = Height;
    if (CreateMemoryDC() != S_OK)
        return E_FAIL;
    const HRESULT status = CreateDrawingBitmap(8);
    return status < 0 ? status : S_OK;
}

int CLCDGfxMono::ClearScreen()
{
    const RECT cleared = GetDrawArea();
    if (bits != nullptr && cleared.right > cleared.left) {
        // One byte per pixel makes width the row step too: at width 160, the pixel at (10, 2) is
        // byte 330.
        auto* row = static_cast<BYTE*>(bits) + static_cast<size_t>(cleared.top) * width + cleared.left;
        for (LONG y = cleared.top; y < cleared.bottom; ++y, row += width)
            std::memset(row, 0, static_cast<size_t>(cleared.right - cleared.left));
    }
    return CLCDGfxBase::ClearScreen();
}

DeviceBitmap* CLCDGfxMono::GetDeviceBitmap()
{
    deviceBitmap->format = BitmapFormatMono;
    return deviceBitmap;
}

int CLCDGfxMono::GetBitsPerPixel()
{
    return 1;
}
