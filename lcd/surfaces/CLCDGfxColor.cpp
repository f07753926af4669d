/*
 * Sets up the 32-bit surface: the constructor registers the fallback record, and Initialize shuts
 * down earlier state and sets the size before creating the DC and then the bitmap.
 */
#include "lcd/surfaces/CLCDGfxColor.h"

CLCDGfxColor::CLCDGfxColor()
{
    record.header.format = BitmapFormatColor;
    UseRecord(&record.header);
}

HRESULT CLCDGfxColor::Initialize()
{
    Shutdown();
    width = Width;
    height = Height;
    if (CreateMemoryDC() != S_OK)
        return E_FAIL;
    const HRESULT status = CreateDrawingBitmap(32);
    return status < 0 ? status : S_OK;
}

DeviceBitmap* CLCDGfxColor::GetDeviceBitmap()
{
    deviceBitmap->format = BitmapFormatColor;
    return deviceBitmap;
}

int CLCDGfxColor::GetBitsPerPixel()
{
    return 32;
}
