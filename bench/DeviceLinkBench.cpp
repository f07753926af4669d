// One Update pass of the device link with both keyboards open: each output
// updates its page, draws it, takes the device bitmap and sends it to a
// service that does nothing. The drawing alone is measured beside it, so that
// the share of the pass that drawing takes can be read off.

#include "lcd/device/CLCDConnection.h"
#include "lcd/device/CLCDOutput.h"
#include "lcd/device/LcdManager.h"
#include "lcd/objects/CLCDPage.h"
#include "lcd/objects/CLCDText.h"
#include "lcd/surfaces/CLCDGfxBase.h"

#include "bench/CopyYardstick.h"
#include "bench/NothingService.h"
#include "bench/SurfaceCopyDistance.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// ---- pages like the applet's: lines of text, and a background picture ----

// A 320 x 240 top-down 32-bit picture with a gradient, standing in for the
// colour page's background.
HBITMAP Background(HDC dc)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = LCD_COLOR_WIDTH;
    info.bmiHeader.biHeight = -LCD_COLOR_HEIGHT;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* pixel = static_cast<uint32_t*>(bits);
    for (int y = 0; y < LCD_COLOR_HEIGHT; ++y)
        for (int x = 0; x < LCD_COLOR_WIDTH; ++x)
            *pixel++ = 0xFF000000u | (uint32_t(y) << 8) | uint32_t(x * 255 / LCD_COLOR_WIDTH);
    return bitmap;
}

const char16_t* const lines[] = {
    u"12 Kestrel Field",    u"TWR 327.000",  u"TCN 12X",      u"ILS 21L 109.10", u"ADF 0",
    u"RWY 03L/21R 03R/21L", u"ELEV 1868 ft", u"N 36°14'10\"", u"W 115°02'03\"",  u"Notes: busy range traffic"};

// Both outputs connected to the do-nothing service, each showing a page.
class LinkBench {
public:
    LinkBench()
    {
        UseServiceTable(&nothingService);
        ConnectContext context{};
        context.name = u"bench";
        context.connection = -1;
        context.capabilities = CapabilityMono | CapabilityColor;
        connection.Initialize(context, nullptr);
        connection.OpenByType(DeviceTypeMono);
        connection.OpenByType(DeviceTypeColor);
        Fill(monoPage, 7, 160, 8, 5);
        Fill(colorPage, 12, 320, 20, 10);
        scratch = CreateCompatibleDC(nullptr);
        background = Background(scratch);
        colorPage.SetBackgroundBitmap(background);
        connection.GetMonoOutput()->currentPage = &monoPage;
        connection.GetColorOutput()->currentPage = &colorPage;
    }

    ~LinkBench()
    {
        connection.Shutdown();
        DeleteObject(background);
        DeleteDC(scratch);
    }

    // What Present does before it takes the bitmap and sends it.
    void DrawBoth()
    {
        for (CLCDOutput* output : {connection.GetMonoOutput(), connection.GetColorOutput()}) {
            CLCDGfxBase& surface = *output->surface;
            surface.BeginDraw();
            surface.ClearScreen();
            output->currentPage->OnDraw(surface);
            surface.EndDraw();
        }
    }

    // A measurement of pages that draw nothing would be worthless: the
    // monochrome frame must hold white text pixels.
    bool PagesDraw()
    {
        DrawBoth();
        const DeviceBitmap* frame = connection.GetMonoOutput()->surface->GetDeviceBitmap();
        const auto* pixels = reinterpret_cast<const uint8_t*>(frame) + sizeof(DeviceBitmap);
        return std::any_of(pixels, pixels + LCD_MONO_PIXEL_BYTES, [](uint8_t index) { return index > 128; });
    }

    CLCDConnection connection;

private:
    void Fill(CLCDPage& page, int points, int width, int lineHeight, size_t count)
    {
        for (size_t i = 0; i < count; ++i) {
            auto line = std::make_unique<CLCDText>();
            line->Initialize();
            line->SetFontFaceName(u"Arial");
            line->SetFontPointSize(points);
            line->SetText(lines[i]);
            line->SetOrigin(0, int(i) * lineHeight);
            line->SetSize(width, lineHeight);
            page.AddObject(line.get());
            texts.push_back(std::move(line));
        }
    }

    CLCDPage monoPage;
    CLCDPage colorPage;
    std::vector<std::unique_ptr<CLCDText>> texts;
    HDC scratch = nullptr;
    HBITMAP background = nullptr;
};

void BM_UpdatePassBothDevices(benchmark::State& state)
{
    LinkBench bench;
    if (!bench.PagesDraw())
        state.SkipWithError("the pages drew nothing");
    for (auto _ : state)
        bench.connection.Update();
    ReportDistance(state, "mono copy", SurfaceCopyDistance(*bench.connection.GetMonoOutput()->surface));
    ReportDistance(state, "colour copy", SurfaceCopyDistance(*bench.connection.GetColorOutput()->surface));
}
BENCHMARK(BM_UpdatePassBothDevices)->Unit(benchmark::kMicrosecond);

void BM_DrawBothPagesOnly(benchmark::State& state)
{
    LinkBench bench;
    if (!bench.PagesDraw())
        state.SkipWithError("the pages drew nothing");
    for (auto _ : state)
        bench.DrawBoth();
}
BENCHMARK(BM_DrawBothPagesOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
