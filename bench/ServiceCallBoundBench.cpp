// How long each liblcd-virtual.so call can keep the applet's thread, against
// an emulator that has stopped answering (SIGSTOP): the worst case of each.
// A connect and the first open wait for an answer that does not come, for at
// most the library's answer timeout (100 ms); every other call returns at
// once. Each call is timed by hand and "max_ms" is the longest of the run.

#include <benchmark/benchmark.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "EmulatorUnderLoad.h"

namespace {

EmulatorUnderLoad& Emulator()
{
    static EmulatorUnderLoad instance({"--headless"});
    return instance;
}

const LoadFrames& Frames()
{
    static const LoadFrames* instance = new LoadFrames;
    return *instance;
}

// Runs `prepare` untimed with the emulator running, stops the emulator, times
// `call`, and lets the emulator run again.
void TimeWhileStopped(benchmark::State& state, const std::function<bool()>& prepare, const std::function<void()>& call)
{
    if (!Emulator().Ok())
        return state.SkipWithError(Emulator().Error().c_str());
    double longest = 0;
    for (auto _ : state) {
        if (!prepare())
            return state.SkipWithError("the emulator did not answer");
        ::kill(Emulator().Pid(), SIGSTOP);
        const auto start = std::chrono::steady_clock::now();
        call();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        ::kill(Emulator().Pid(), SIGCONT);
        state.SetIterationTime(took.count());
        longest = std::max(longest, took.count());
    }
    state.counters["max_ms"] = longest * 1000.0;
}

bool Connected()
{
    return Emulator().Reconnect();
}

void BM_ConnectToAStoppedEmulator(benchmark::State& state)
{
    TimeWhileStopped(
        state,
        [] {
            // A fresh start forgets the second of quiet that a silent emulator earns.
            Emulator().Table().ServiceStop();
            return Emulator().Table().ServiceStart() == 0;
        },
        [] {
            ConnectContext context{};
            context.name = u"benchmark";
            context.capabilities = CapabilityMono | CapabilityColor;
            benchmark::DoNotOptimize(Emulator().Table().ServiceConnect(&context));
        });
    // Leave a connection with open devices for the benchmarks that follow.
    Emulator().Reconnect();
}

void BM_OpenOnAStoppedEmulator(benchmark::State& state)
{
    TimeWhileStopped(state, Connected, [] {
        OpenContext open{};
        open.connection = Emulator().Connection();
        open.deviceType = DeviceTypeMono;
        open.device = LCD_INVALID_HANDLE;
        benchmark::DoNotOptimize(Emulator().Table().ServiceOpenDevice(&open));
    });
}

void BM_SendColorToAStoppedEmulator(benchmark::State& state)
{
    int k = 0;
    TimeWhileStopped(
        state, [] { return true; },
        [&k] {
            benchmark::DoNotOptimize(Emulator().Send(DeviceTypeColor, &Frames().color[k].header));
            k ^= 1;
        });
}

void BM_SetDeviceFlagOnAStoppedEmulator(benchmark::State& state)
{
    TimeWhileStopped(
        state, [] { return true; },
        [] {
            benchmark::DoNotOptimize(Emulator().Table().ServiceSetDeviceFlag(Emulator().Device(DeviceTypeMono), 0));
        });
}

void BM_CloseOnAStoppedEmulator(benchmark::State& state)
{
    TimeWhileStopped(state, Connected, [] {
        benchmark::DoNotOptimize(Emulator().Table().ServiceCloseDevice(Emulator().Device(DeviceTypeColor)));
    });
}

void BM_DisconnectFromAStoppedEmulator(benchmark::State& state)
{
    TimeWhileStopped(state, Connected,
                     [] { benchmark::DoNotOptimize(Emulator().Table().ServiceDisconnect(Emulator().Connection())); });
}

}  // namespace

// The waiting calls are few and slow; the others many and quick.
BENCHMARK(BM_ConnectToAStoppedEmulator)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenOnAStoppedEmulator)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SendColorToAStoppedEmulator)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetDeviceFlagOnAStoppedEmulator)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CloseOnAStoppedEmulator)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DisconnectFromAStoppedEmulator)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
