// The layout of one airfield name by the platform's text engine, as a name
// not yet in the layout cache is laid out when an airfield is first shown:
// Latin (the face's own glyphs), Georgian and Chinese (glyphs of faces that
// fill in for Arial) and Arabic (shaped and joined, right to left). Beside
// them the ranking of those faces by fontconfig, which a font's first use
// pays once per face, weight and slant. Instruction counts of the same
// layouts: bench/text_layout_callgrind.sh.

#include "bench/NameLayouts.h"

#include <benchmark/benchmark.h>

namespace {

void BM_LayOutName(benchmark::State& state, NameLayouts::Script script)
{
    NameLayouts names;
    if (!names.Ready()) {
        state.SkipWithError(names.Error().c_str());
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(names.LayOut(script));
    state.counters["width_px"] = names.LayOut(script);
    state.counters["fallback_glyphs"] = static_cast<double>(names.FallbackGlyphs(script));
}

BENCHMARK_CAPTURE(BM_LayOutName, latin, NameLayouts::Script::Latin);
BENCHMARK_CAPTURE(BM_LayOutName, georgian, NameLayouts::Script::Georgian);
BENCHMARK_CAPTURE(BM_LayOutName, chinese, NameLayouts::Script::Chinese);
BENCHMARK_CAPTURE(BM_LayOutName, arabic, NameLayouts::Script::Arabic);

void BM_RankFallbacks(benchmark::State& state)
{
    size_t faces = 0;
    for (auto _ : state)
        faces = NameLayouts::RankFallbacks();
    state.counters["faces_kept"] = static_cast<double>(faces);
}

BENCHMARK(BM_RankFallbacks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
