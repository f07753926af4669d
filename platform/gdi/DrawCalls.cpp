// FillRect and InvertRect.

#include "platform/win32/gdi.h"

#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <cstring>

using gdi::DeviceContext;
using gdi::DibSection;

namespace {

// The device rectangle that a logical one covers inside the clip and the bitmap.
RECT Target(const DeviceContext& dc, const RECT& logical)
{
    return gdi::Intersect(dc.ToDevice(logical), dc.EffectiveClip());
}

void Fill(DibSection& dib, const RECT& r, uint32_t value)
{
    const int count = r.right - r.left;
    if (dib.BitCount() == 8) {
        for (int y = r.top; y < r.bottom; ++y)
            std::memset(dib.Row(y) + r.left, static_cast<int>(value), count);
        return;
    }
    const size_t bytes = 4 * static_cast<size_t>(count);
    uint8_t* first = dib.Row(r.top) + 4 * r.left;
    if (value == 0) {
        for (int y = r.top; y < r.bottom; ++y)
            std::memset(dib.Row(y) + 4 * r.left, 0, bytes);  // the clear of every colour frame
        return;
    }
    // One row pixel by pixel, the others copied from it: a copy runs at memory
    // speed, a loop of 32-bit stores does not.
    std::fill_n(reinterpret_cast<uint32_t*>(first), count, value);
    for (int y = r.top + 1; y < r.bottom; ++y)
        std::memcpy(dib.Row(y) + 4 * r.left, first, bytes);
}

void Invert(DibSection& dib, const RECT& r)
{
    const int bytes = dib.BitCount() / 8;
    for (int y = r.top; y < r.bottom; ++y) {
        uint8_t* row = dib.Row(y) + r.left * bytes;
        for (int i = 0; i < (r.right - r.left) * bytes; ++i)
            row[i] = static_cast<uint8_t>(255 - row[i]);
    }
}

}  // namespace

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush)
{
    DeviceContext* dc = DeviceContext::FromHandle(hdc);
    auto* fill =
        static_cast<gdi::Brush*>(gdi::GdiObject::FromHandle(static_cast<void*>(brush), gdi::ObjectKind::Brush));
    if (dc == nullptr || rect == nullptr || fill == nullptr)
        return 0;
    const RECT target = Target(*dc, *rect);
    if (!fill->Hollow() && !gdi::IsEmpty(target))
        Fill(dc->Target(), target, dc->MapColor(fill->Color()));
    return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rect)
{
    DeviceContext* dc = DeviceContext::FromHandle(hdc);
    if (dc == nullptr || rect == nullptr)
        return FALSE;
    const RECT target = Target(*dc, *rect);
    if (!gdi::IsEmpty(target))
        Invert(dc->Target(), target);
    return TRUE;
}
