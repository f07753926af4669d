// What a ServiceSendBitmap call into liblcd-virtual.so costs the applet's
// thread, against a running headless emulator: a changed frame (compared,
// kept and queued for the reader thread), and an unchanged one (compared and
// skipped).

#include <benchmark/benchmark.h>

#include <memory>

#include "EmulatorUnderLoad.h"

namespace {

EmulatorUnderLoad& emulator() {
  static EmulatorUnderLoad instance({"--headless"});
  return instance;
}

const LoadFrames& frames() {
  static const auto instance = std::make_unique<LoadFrames>();
  return *instance;
}

template <typename Frame>
void sendAlternating(benchmark::State& state, int32_t type, const Frame (&pair)[2]) {
  if (!emulator().ok()) return state.SkipWithError(emulator().error().c_str());
  int k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(emulator().send(type, &pair[k].header));
    k ^= 1;
  }
}

void BM_SendBitmapMonoChanged(benchmark::State& state) { sendAlternating(state, DeviceTypeMono, frames().mono); }
void BM_SendBitmapColorChanged(benchmark::State& state) { sendAlternating(state, DeviceTypeColor, frames().color); }

void BM_SendBitmapColorUnchanged(benchmark::State& state) {
  if (!emulator().ok()) return state.SkipWithError(emulator().error().c_str());
  emulator().send(DeviceTypeColor, &frames().color[0].header);
  for (auto _ : state) benchmark::DoNotOptimize(emulator().send(DeviceTypeColor, &frames().color[0].header));
}

}  // namespace

BENCHMARK(BM_SendBitmapMonoChanged);
BENCHMARK(BM_SendBitmapColorChanged);
BENCHMARK(BM_SendBitmapColorUnchanged);
BENCHMARK_MAIN();
