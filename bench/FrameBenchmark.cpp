// One frame of each drawing surface as the output draws it: BeginDraw,
// ClearScreen, the page (with its opaque background picture on the colour
// surface, without one on the monochrome surface), EndDraw, GetDeviceBitmap.
// A plain memcpy of one colour frame's bytes runs in the same program as the
// yardstick. Every benchmark reports the heap allocations it makes per frame.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/AllocationCounter.h"

#include "lcd/device/CLCDGfxColor.h"
#include "lcd/device/CLCDGfxMono.h"
#include "lcd/objects/CLCDIcon.h"
#include "lcd/objects/CLCDPage.h"

namespace {

constexpr size_t ColorFrameBytes = 320 * 240 * 4;

// An opaque 32-bit picture the size of the colour screen: a dark gradient like
// the applet's own background.
class Background {
public:
    Background()
    {
        BITMAPINFO info{};
        info.bmiHeader = BITMAPINFOHEADER{40, 320, -240, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        handle = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        auto* pixels = static_cast<uint32_t*>(bits);
        for (uint32_t y = 0; y < 240; ++y)
            for (uint32_t x = 0; x < 320; ++x)
                pixels[y * 320 + x] = 0xFF000000u | ((x + y) * 104 / 560) | (((x + y) * 8 / 560) << 8);
    }
    ~Background() { DeleteObject(handle); }
    HBITMAP handle = nullptr;
};

// A 16 x 16 arrow-like mark, opaque black with white pixels, as the monochrome
// page shows two of.
class Mark {
public:
    Mark()
    {
        BITMAPINFO info{};
        info.bmiHeader = BITMAPINFOHEADER{40, 16, -16, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* colorBits = nullptr;
        void* maskBits = nullptr;
        ICONINFO icon{TRUE, 0, 0, nullptr, nullptr};
        icon.hbmColor = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &colorBits, nullptr, 0);
        icon.hbmMask = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &maskBits, nullptr, 0);
        auto* pixels = static_cast<uint32_t*>(colorBits);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                pixels[y * 16 + x] = (x >= 4 && x < 12 && y >= x - 4 && y <= 20 - x) ? 0x00FFFFFF : 0;
        handle = CreateIconIndirect(&icon);
        DeleteObject(icon.hbmColor);
        DeleteObject(icon.hbmMask);
    }
    ~Mark() { DestroyIcon(handle); }
    HICON handle = nullptr;
};

template <typename Surface>
void DrawFrames(benchmark::State& state, Surface& surface, CLCDPage& page)
{
    const DeviceBitmap* sent = nullptr;
    const long before = AllocationCount();
    for (auto _ : state) {
        surface.BeginDraw();
        surface.ClearScreen();
        page.OnDraw(surface);
        surface.EndDraw();
        sent = surface.GetDeviceBitmap();
        benchmark::DoNotOptimize(sent);
        benchmark::ClobberMemory();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = static_cast<double>(AllocationCount() - before) / frames;
}

void ColorFrame(benchmark::State& state)
{
    CLCDGfxColor surface;
    surface.Initialize();
    Background background;
    CLCDPage page;
    page.SetBackgroundBitmap(background.handle);
    DrawFrames(state, surface, page);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(ColorFrameBytes));
}

void MonoFrame(benchmark::State& state)
{
    CLCDGfxMono surface;
    surface.Initialize();
    Mark mark;
    CLCDIcon up;
    CLCDIcon down;
    CLCDPage page;
    for (CLCDIcon* icon : {&up, &down}) {
        icon->Initialize();
        icon->SetSize(16, 16);
        icon->SetIcon(mark.handle, 16, 16);
        page.AddObject(icon);
    }
    up.SetOrigin(144, 0);
    down.SetOrigin(144, 27);
    DrawFrames(state, surface, page);
}

void MemcpyColorFrame(benchmark::State& state)
{
    std::vector<uint8_t> from(ColorFrameBytes, 0x5A);
    std::vector<uint8_t> to(ColorFrameBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), ColorFrameBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(ColorFrameBytes));
}

} // namespace

BENCHMARK(MemcpyColorFrame);
BENCHMARK(ColorFrame);
BENCHMARK(MonoFrame);

BENCHMARK_MAIN();
