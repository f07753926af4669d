// The emulator's receiving path (see EmulatorReceiver.h): a scrolling band of
// the colour screen and a whole new colour page, inline and through shared
// frame memory, each beside a memcpy of the bytes it carries in the same run.

#include "bench/CopyYardstick.h"
#include "bench/EmulatorReceiver.h"

#include <benchmark/benchmark.h>

namespace {

void Measure(benchmark::State& state, EmulatorReceiver::Message message)
{
    static EmulatorReceiver receiver;
    if (!receiver.Ready()) {
        state.SkipWithError(receiver.Error().c_str());
        return;
    }
    for (auto _ : state)
        receiver.Receive(message);
}

void BM_MemcpyBand(benchmark::State& state)
{
    CopyYardstick copy(EmulatorReceiver::BandRows * 320 * 4);
    copy.Measure(state);
}

void BM_ScrollingBand(benchmark::State& state)
{
    Measure(state, EmulatorReceiver::Message::ScrollingBand);
}

void BM_MemcpyPage(benchmark::State& state)
{
    CopyYardstick copy(320 * 240 * 4);
    copy.Measure(state);
}

void BM_WholePage(benchmark::State& state)
{
    Measure(state, EmulatorReceiver::Message::WholePage);
}

void BM_SharedBand(benchmark::State& state)
{
    Measure(state, EmulatorReceiver::Message::SharedBand);
}

void BM_SharedPage(benchmark::State& state)
{
    Measure(state, EmulatorReceiver::Message::SharedPage);
}

}  // namespace

BENCHMARK(BM_MemcpyBand)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollingBand)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholePage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SharedBand)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SharedPage)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
