// emulator_cpu [SECONDS] [EMULATOR ARGS...] (default --headless): drives a fresh emulator with a
// new frame for both devices 33 times a second, as two busy applets would,
// and prints the share of one core that the emulator used meanwhile, and
// what the ServiceSendBitmap calls cost the sender.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "EmulatorUnderLoad.h"

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::stod(argv[1]) : 10.0;
    std::vector<std::string> args(argv + std::min(argc, 2), argv + argc);
    if (args.empty())
        args = {"--headless"};
    EmulatorUnderLoad emulator(args);
    if (!emulator.Ok()) {
        std::fprintf(stderr, "emulator_cpu: %s\n", emulator.Error().c_str());
        return 1;
    }
    const auto frames = std::make_unique<LoadFrames>();
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::microseconds(1000000 / 33);
    const double cpuBefore = emulator.EmulatorCpuSeconds();
    const auto start = Clock::now();
    std::vector<double> callMicros;
    for (int n = 0; Clock::now() - start < std::chrono::duration<double>(seconds); ++n) {
        for (int32_t type : {DeviceTypeMono, DeviceTypeColor}) {
            const DeviceBitmap* frame =
                type == DeviceTypeMono ? &frames->mono[n & 1].header : &frames->color[n & 1].header;
            const auto t0 = Clock::now();
            emulator.Send(type, frame);
            callMicros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }
        std::this_thread::sleep_until(start + (n + 1) * period);
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = emulator.EmulatorCpuSeconds() - cpuBefore;
    std::sort(callMicros.begin(), callMicros.end());
    double sum = 0;
    for (double m : callMicros)
        sum += m;
    const bool headless = std::find(args.begin(), args.end(), "--headless") != args.end();
    std::printf("emulator (%s): %.2f%% of one core over %.1f s at 33 frames/s per device\n",
                headless ? "headless" : "window", 100.0 * cpu / wall, wall);
    std::printf("ServiceSendBitmap: mean %.1f us, median %.1f us, 99th percentile %.1f us, max %.1f us (%zu calls)\n",
                sum / callMicros.size(), callMicros[callMicros.size() / 2], callMicros[callMicros.size() * 99 / 100],
                callMicros.back(), callMicros.size());
    return 0;
}
