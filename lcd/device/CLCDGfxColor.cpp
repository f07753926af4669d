/*
 * Prepares the colour surface, writing the format word in the constructor and again on each
 * GetDeviceBitmap call, while Initialize runs Shutdown first and then builds a 32-bit drawing
 * bitmap.
 */
#include "lcd/device/CLCDGfxColor.h"

CLCDGfxColor::CLCDGfxColor()
{
    deviceBitmap = &record.header;
    record.header.format = BitmapFormatColor;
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
    record.header.format = BitmapFormatColor;
    return CLCDGfxBase::GetDeviceBitmap();
}

int CLCDGfxColor::GetBitsPerPixel()
{
    return 32;
}
