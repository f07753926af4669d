// The applet's tick on its own pages (see AppletTick.h): a still page, a page
// whose texts scroll, and a tick with a navigation step, each beside a memcpy
// of both frames' bytes (6,880 + 307,200) in the same run. Every benchmark
// prints the distance of the frame copies it times.

#include "bench/AppletTick.h"
#include "bench/CopyYardstick.h"

#include <benchmark/benchmark.h>

namespace {

void ReportSurfaceCopies(benchmark::State& state, AppletTick& tick)
{
    ReportDistance(state, "mono copy", tick.MonoCopyDistance());
    ReportDistance(state, "colour copy", tick.ColorCopyDistance());
}

template <typename Step>
void MeasureTicks(benchmark::State& state, AppletTick::Airfield airfield, Step step)
{
    AppletTick tick(airfield);
    if (!tick.PagesDraw()) {
        state.SkipWithError("the pages drew nothing");
        return;
    }
    tick.WarmUp();
    for (auto _ : state)
        step(tick);
    ReportSurfaceCopies(state, tick);
}

void BM_MemcpyFrames(benchmark::State& state)
{
    CopyYardstick copy(AppletTick::FrameBytes);
    copy.Measure(state);
}

void BM_StillTick(benchmark::State& state)
{
    MeasureTicks(state, AppletTick::Airfield::Still, [](AppletTick& tick) { tick.Tick(); });
}

void BM_ScrollingTick(benchmark::State& state)
{
    MeasureTicks(state, AppletTick::Airfield::Scrolling, [](AppletTick& tick) { tick.Tick(); });
}

void BM_NavigationTick(benchmark::State& state)
{
    MeasureTicks(state, AppletTick::Airfield::Scrolling, [](AppletTick& tick) { tick.NavigationTick(); });
}

}  // namespace

BENCHMARK(BM_MemcpyFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StillTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollingTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NavigationTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyFrames)->Name("BM_MemcpyFrames/again")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
