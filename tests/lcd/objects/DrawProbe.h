#pragma once
// Fixtures for the drawable tests: a drawable that records what the walks do to
// it and fills a rectangle of its own logical coordinates, and a look at which
// pixels of a monochrome frame are white.

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "lcd/objects/CLCDBase.h"
#include "lcd/surfaces/CLCDGfxMono.h"

namespace pistevo::test {

constexpr COLORREF White = 0x00FFFFFF;
constexpr COLORREF Black = 0x00000000;

class Probe : public CLCDBase {
public:
    // By default the fill reaches far beyond any object, so what shows is the clip.
    explicit Probe(RECT logicalFill = RECT{-1000, -1000, 1000, 1000}, COLORREF color = White)
        : fill(logicalFill), brush(CreateSolidBrush(color))
    {
    }
    ~Probe() override { DeleteObject(brush); }

    void OnPrepareDraw(CLCDGfxBase&) override { calls.push_back("prepare"); }
    void OnDraw(CLCDGfxBase& gfx) override
    {
        calls.push_back("draw");
        FillRect(gfx.GetHDC(), &fill, brush);
    }
    void OnUpdate(DWORD tick) override { ticks.push_back(tick); }

    RECT fill;
    HBRUSH brush;
    std::vector<std::string> calls;
    std::vector<DWORD> ticks;
};

// The white pixels of a monochrome frame: how many, and the rectangle around them.
struct WhiteArea {
    int count = 0;
    RECT bounds{0, 0, 0, 0};
};

inline WhiteArea WhitePixels(CLCDGfxMono& surface)
{
    const auto* record = reinterpret_cast<const DeviceBitmapMono*>(surface.GetDeviceBitmap());
    WhiteArea area;
    for (int y = 0; y < CLCDGfxMono::Height; ++y) {
        for (int x = 0; x < CLCDGfxMono::Width; ++x) {
            if (record->pixels[y * CLCDGfxMono::Width + x] <= 128)
                continue;
            if (area.count++ == 0)
                area.bounds = RECT{x, y, x + 1, y + 1};
            area.bounds.left = std::min<LONG>(area.bounds.left, x);
            area.bounds.right = std::max<LONG>(area.bounds.right, x + 1);
            area.bounds.top = std::min<LONG>(area.bounds.top, y);
            area.bounds.bottom = std::max<LONG>(area.bounds.bottom, y + 1);
        }
    }
    return area;
}

inline bool IsWhite(CLCDGfxMono& surface, int x, int y)
{
    const auto* record = reinterpret_cast<const DeviceBitmapMono*>(surface.GetDeviceBitmap());
    return record->pixels[y * CLCDGfxMono::Width + x] > 128;
}

// A cleared monochrome surface with its drawing bracket open.
class MonoFrame {
public:
    MonoFrame()
    {
        surface.Initialize();
        surface.BeginDraw();
        surface.ClearScreen();
    }
    ~MonoFrame() { surface.EndDraw(); }
    CLCDGfxMono surface;
};

}  // namespace pistevo::test

inline bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::ostream& operator<<(std::ostream& out, const RECT& r)
{
    return out << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}
