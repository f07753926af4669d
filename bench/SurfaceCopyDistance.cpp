/*
 * Takes both ends of the copy from the surface: the record's pixels follow its header, and if the
 * bitmap's bits already lie there, nothing is copied. An unreadable bitmap or a missing record
 * also gives -1.
 */
#include "bench/SurfaceCopyDistance.h"

#include "bench/CopyYardstick.h"
#include "lcd/surfaces/CLCDGfxBase.h"

#include <cstdint>

long SurfaceCopyDistance(CLCDGfxBase& surface)
{
    BITMAP bitmap{};
    if (GetObjectW(surface.GetHBITMAP(), sizeof bitmap, &bitmap) != sizeof bitmap)
        return -1;
    const auto* record = reinterpret_cast<const uint8_t*>(surface.GetDeviceBitmap());
    if (record == nullptr || record + sizeof(DeviceBitmap) == bitmap.bmBits)
        return -1;
    return CopyDistance(record + sizeof(DeviceBitmap), bitmap.bmBits);
}
