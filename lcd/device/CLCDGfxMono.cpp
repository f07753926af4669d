/*
 * Prepares the monochrome surface, whose drawing bitmap has 8 bits per pixel although
 * GetBitsPerPixel answers 1 for the device.
 */
#include "lcd/device/CLCDGfxMono.h"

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
    // One byte per pixel makes 160 * 43 = 6880 bytes; without a bitmap only the base clear runs.
    if (bits != nullptr)
        std::memset(bits, 0, static_cast<size_t>(width) * height);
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
