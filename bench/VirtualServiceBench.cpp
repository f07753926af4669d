// What a ServiceSendBitmap call into liblcd-virtual.so costs the applet's
// thread, against a running headless emulator: a frame changed in every
// pixel (compared, kept and queued for the reader thread), one changed in
// three bands of 15 rows, as when three lines of text scroll, and an
// unchanged one (compared and skipped).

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

// Two colour frames alike but for three bands of 15 rows.
struct BandFrames {
  BandFrames() {
    color[0] = color[1] = frames().color[0];
    for (int first : {40, 112, 184})
      for (int row = first; row < first + 15; ++row)
        for (int i = 0; i < LCD_COLOR_WIDTH * 4; ++i) color[1].pixels[row * LCD_COLOR_WIDTH * 4 + i] ^= 0xFF;
  }
  DeviceBitmapColor color[2];
};

const BandFrames& bands() {
  static const auto instance = std::make_unique<BandFrames>();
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

void BM_SendBitmapColorThreeBands(benchmark::State& state) {
  sendAlternating(state, DeviceTypeColor, bands().color);
}

void BM_SendBitmapColorUnchanged(benchmark::State& state) {
  if (!emulator().ok()) return state.SkipWithError(emulator().error().c_str());
  emulator().send(DeviceTypeColor, &frames().color[0].header);
  for (auto _ : state) benchmark::DoNotOptimize(emulator().send(DeviceTypeColor, &frames().color[0].header));
}

}  // namespace

BENCHMARK(BM_SendBitmapMonoChanged);
BENCHMARK(BM_SendBitmapColorChanged);
BENCHMARK(BM_SendBitmapColorThreeBands);
BENCHMARK(BM_SendBitmapColorUnchanged);
BENCHMARK_MAIN();
