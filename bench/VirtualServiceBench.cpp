// What a ServiceSendBitmap call into liblcd-virtual.so costs the applet's
// thread, against a running headless emulator: a frame changed in every
// pixel (compared, kept and queued for the reader thread), one changed in
// three bands of 15 rows, as when three lines of text scroll, and an
// unchanged one (compared and skipped).

#include <benchmark/benchmark.h>

#include <memory>

#include "EmulatorUnderLoad.h"

namespace {

EmulatorUnderLoad& Emulator()
{
    static EmulatorUnderLoad instance({"--headless"});
    return instance;
}

const LoadFrames& Frames()
{
    static const auto instance = std::make_unique<LoadFrames>();
    return *instance;
}

// Two colour frames alike but for three bands of 15 rows.
struct BandFrames {
    BandFrames()
    {
        color[0] = color[1] = Frames().color[0];
        for (int first : {40, 112, 184})
            for (int row = first; row < first + 15; ++row)
                for (int i = 0; i < LCD_COLOR_WIDTH * 4; ++i)
                    color[1].pixels[row * LCD_COLOR_WIDTH * 4 + i] ^= 0xFF;
    }
    DeviceBitmapColor color[2];
};

const BandFrames& Bands()
{
    static const auto instance = std::make_unique<BandFrames>();
    return *instance;
}

template <typename Frame>
void SendAlternating(benchmark::State& state, int32_t type, const Frame (&pair)[2])
{
    if (!Emulator().Ok())
        return state.SkipWithError(Emulator().Error().c_str());
    int k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Emulator().Send(type, &pair[k].header));
        k ^= 1;
    }
}

void BM_SendBitmapMonoChanged(benchmark::State& state)
{
    SendAlternating(state, DeviceTypeMono, Frames().mono);
}
void BM_SendBitmapColorChanged(benchmark::State& state)
{
    SendAlternating(state, DeviceTypeColor, Frames().color);
}

void BM_SendBitmapColorThreeBands(benchmark::State& state)
{
    SendAlternating(state, DeviceTypeColor, Bands().color);
}

void BM_SendBitmapColorUnchanged(benchmark::State& state)
{
    if (!Emulator().Ok())
        return state.SkipWithError(Emulator().Error().c_str());
    Emulator().Send(DeviceTypeColor, &Frames().color[0].header);
    for (auto _ : state)
        benchmark::DoNotOptimize(Emulator().Send(DeviceTypeColor, &Frames().color[0].header));
}

}  // namespace

BENCHMARK(BM_SendBitmapMonoChanged);
BENCHMARK(BM_SendBitmapColorChanged);
BENCHMARK(BM_SendBitmapColorThreeBands);
BENCHMARK(BM_SendBitmapColorUnchanged);
BENCHMARK_MAIN();
