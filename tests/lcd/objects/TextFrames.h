#pragma once
// Fixtures for the text drawables: a cleared colour frame with readers, and
// a drawing of one object through a collection's walk, so that the object
// sees the clip and viewport it gets on a page.

#include <cstdint>
#include <cstring>
#include <vector>

#include "lcd/objects/CLCDCollection.h"
#include "lcd/surfaces/CLCDGfxColor.h"
#include "tests/lcd/objects/DrawProbe.h"

namespace pistevo::test {

// A colour surface filled with one colour, bracket open.
class ColourFrame {
public:
    explicit ColourFrame(COLORREF fill = Black)
    {
        surface.Initialize();
        surface.BeginDraw();
        Clear(fill);
    }
    ~ColourFrame() { surface.EndDraw(); }

    void Clear(COLORREF fill = Black)
    {
        const RECT screen{0, 0, CLCDGfxColor::Width, CLCDGfxColor::Height};
        const HBRUSH brush = CreateSolidBrush(fill);
        FillRect(surface.GetHDC(), &screen, brush);
        DeleteObject(brush);
    }
    // 0xRRGGBB of a pixel of the current frame.
    uint32_t At(int x, int y)
    {
        const auto* record = reinterpret_cast<const DeviceBitmapColor*>(surface.GetDeviceBitmap());
        uint32_t value;
        std::memcpy(&value, record->pixels + (y * CLCDGfxColor::Width + x) * 4, 4);
        return value & 0x00FFFFFF;
    }
    // 0xRRGGBB of every pixel, row by row.
    std::vector<uint32_t> Pixels()
    {
        std::vector<uint32_t> result;
        for (int y = 0; y < CLCDGfxColor::Height; ++y)
            for (int x = 0; x < CLCDGfxColor::Width; ++x)
                result.push_back(At(x, y));
        return result;
    }
    // The rectangle around every pixel that is not `background`.
    RECT Ink(uint32_t background = 0)
    {
        const auto* record = reinterpret_cast<const DeviceBitmapColor*>(surface.GetDeviceBitmap());
        RECT r{CLCDGfxColor::Width, CLCDGfxColor::Height, 0, 0};
        for (int y = 0; y < CLCDGfxColor::Height; ++y) {
            for (int x = 0; x < CLCDGfxColor::Width; ++x) {
                uint32_t value;
                std::memcpy(&value, record->pixels + (y * CLCDGfxColor::Width + x) * 4, 4);
                if ((value & 0x00FFFFFF) == background)
                    continue;
                r = {std::min<LONG>(r.left, x), std::min<LONG>(r.top, y), std::max<LONG>(r.right, x + 1),
                     std::max<LONG>(r.bottom, y + 1)};
            }
        }
        return r.right == 0 ? RECT{0, 0, 0, 0} : r;
    }

    CLCDGfxColor surface;
};

// Draws one object as a page's collection walk would: clipped to its
// rectangle, viewport at its origin plus its logical origin.
inline void DrawThroughWalk(CLCDGfxBase& surface, CLCDBase& object)
{
    CLCDCollection walk;
    walk.AddObject(&object);
    walk.OnDraw(surface);
}

}  // namespace pistevo::test
