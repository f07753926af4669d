// The GDI subset's primitives on colour-screen-sized bitmaps, beside a plain
// memcpy of the same 307,200 bytes: the copy paths (opaque AlphaBlend, SRCCOPY)
// should cost about one memcpy, the per-pixel paths show what a blend costs.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/win32.h"

namespace {

constexpr int Width = 320;
constexpr int Height = 240;

// Owns a device-independent bitmap together with the memory DC it is selected into. The
// constructor acquires both and the destructor releases them, so a benchmark's setup and teardown
// stay outside its timed loop.
class Dib {
public:
    Dib(int width, int height, int bitCount, uint32_t fill)
    {
        // BITMAPINFO declares room for a single colour, so the header and all 256 palette entries
        // are laid out by hand in one byte buffer, which the vector zeroes.
        std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
        auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
        *header = BITMAPINFOHEADER{40, width, -height, 1, static_cast<WORD>(bitCount), BI_RGB, 0, 0, 0, 256, 256};
        auto* palette = reinterpret_cast<RGBQUAD*>(info.data() + sizeof(BITMAPINFOHEADER));
        // Entries 0 to 128 stay black from the zeroed buffer and 129 to 255 become white, leaving
        // a palette of just two distinct colours.
        for (int i = 129; i < 256; ++i)
            palette[i] = RGBQUAD{255, 255, 255, 0};
        void* bits = nullptr;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
        previous = SelectObject(dc, bitmap);
        // The fill writes four bytes per pixel, so it must not run for 8-bit bitmaps: 160 x 43
        // pixels would take 27,520 bytes where the bitmap has 6,880. For those, `fill` is ignored.
        if (bitCount == 32)
            std::fill_n(static_cast<uint32_t*>(bits), static_cast<size_t>(width) * height, fill);
    }
    ~Dib()
    {
        // A bitmap cannot be deleted properly while a DC holds it, so the old one goes back in
        // first.
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previous;
};

constexpr BLENDFUNCTION perPixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};

void Memcpy(benchmark::State& state)
{
    // The vectors write both buffers on construction, so first-touch page faults fall outside the
    // timing.
    std::vector<uint8_t> from(Width * Height * 4, 1), to(Width * Height * 4);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(to.size()));
}

void AlphaBlendOpaque(benchmark::State& state)
{
    Dib src(Width, Height, 32, 0xFF010868), dst(Width, Height, 32, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(AlphaBlend(dst.dc, 0, 0, Width, Height, src.dc, 0, 0, Width, Height, perPixel));
    state.SetBytesProcessed(state.iterations() * Width * Height * 4);
}

void AlphaBlendTranslucent(benchmark::State& state)
{
    // Source colours are premultiplied, so no channel may exceed the alpha: here alpha is 128, red
    // 64 and blue 32. The destination is not reset between iterations, so each blend starts from
    // the previous result.
    Dib src(Width, Height, 32, 0x80400020), dst(Width, Height, 32, 0xFF808080);
    for (auto _ : state)
        benchmark::DoNotOptimize(AlphaBlend(dst.dc, 0, 0, Width, Height, src.dc, 0, 0, Width, Height, perPixel));
    state.SetBytesProcessed(state.iterations() * Width * Height * 4);
}

void BitBltCopy(benchmark::State& state)
{
    Dib src(Width, Height, 32, 0xFF010868), dst(Width, Height, 32, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(BitBlt(dst.dc, 0, 0, Width, Height, src.dc, 0, 0, SRCCOPY));
    state.SetBytesProcessed(state.iterations() * Width * Height * 4);
}

// A colour picture onto the monochrome screen: every pixel through the nearest palette index.
void BitBltToPalette(benchmark::State& state)
{
    // The grey 128 lies 128 from black and 127 from white, almost midway between the two palette
    // colours.
    Dib src(160, 43, 32, 0xFF808080), dst(160, 43, 8, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(BitBlt(dst.dc, 0, 0, 160, 43, src.dc, 0, 0, SRCCOPY));
}

void FillRectColour(benchmark::State& state)
{
    Dib dst(Width, Height, 32, 0);
    // RGB puts red in the lowest byte, giving 0x00680801, while the same colour as a 32-bit pixel
    // is 0x010868, as in the copy benchmarks.
    HBRUSH brush = CreateSolidBrush(RGB(1, 8, 104));
    const RECT all{0, 0, Width, Height};
    for (auto _ : state)
        benchmark::DoNotOptimize(FillRect(dst.dc, &all, brush));
    DeleteObject(brush);
    state.SetBytesProcessed(state.iterations() * Width * Height * 4);
}

}  // namespace

BENCHMARK(Memcpy);
BENCHMARK(AlphaBlendOpaque);
BENCHMARK(AlphaBlendTranslucent);
BENCHMARK(BitBltCopy);
BENCHMARK(BitBltToPalette);
BENCHMARK(FillRectColour);
BENCHMARK_MAIN();
