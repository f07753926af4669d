// One frame of each drawing surface as the output draws it: BeginDraw,
// ClearScreen, the page (with its opaque background picture on the colour
// surface, without one on the monochrome surface), EndDraw, GetDeviceBitmap.
// A plain memcpy of one colour frame's bytes runs in the same program as the
// yardstick. Every benchmark reports the heap allocations it makes per frame
// and the distance of the frame copy it times.

#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "bench/CopyYardstick.h"
#include "bench/SurfaceCopyDistance.h"
#include "lcd/objects/CLCDIcon.h"
#include "lcd/objects/CLCDPage.h"
#include "lcd/surfaces/CLCDGfxColor.h"
#include "lcd/surfaces/CLCDGfxMono.h"
#include "tests/support/AppletBackground.h"

namespace {

constexpr size_t ColorFrameBytes = 320 * 240 * 4;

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
    ReportDistance(state, "copy", SurfaceCopyDistance(surface));
}

void ColorFrame(benchmark::State& state)
{
    CLCDGfxColor surface;
    surface.Initialize();
    AppletBackground background;
    CLCDPage page;
    if (background.Handle() == nullptr) {
        state.SkipWithError("the background picture did not decode");
        return;
    }
    page.SetBackgroundBitmap(background.Handle());
    DrawFrames(state, surface, page);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(ColorFrameBytes));
}

// The monochrome page's two arrow marks at their places, cut at the bottom edge.
void MonoFrame(benchmark::State& state)
{
    CLCDGfxMono surface;
    surface.Initialize();
    const WORD resources[] = {142, 150};
    const POINT origins[] = {{140, 40}, {98, 40}};
    HICON icons[2];
    CLCDIcon marks[2];
    CLCDPage page;
    for (int i = 0; i < 2; ++i) {
        icons[i] =
            static_cast<HICON>(LoadImageW(AppletResources(), MAKEINTRESOURCEW(resources[i]), IMAGE_ICON, 16, 16, 0));
        marks[i].Initialize();
        marks[i].SetSize(16, 16);
        marks[i].SetIcon(icons[i], 16, 16);
        marks[i].SetOrigin(origins[i]);
        page.AddObject(&marks[i]);
    }
    DrawFrames(state, surface, page);
    for (HICON icon : icons)
        DestroyIcon(icon);
}

void MemcpyColorFrame(benchmark::State& state)
{
    CopyYardstick copy(ColorFrameBytes);
    copy.Measure(state);
}

}  // namespace

BENCHMARK(MemcpyColorFrame);
BENCHMARK(ColorFrame);
BENCHMARK(MonoFrame);

BENCHMARK_MAIN();
