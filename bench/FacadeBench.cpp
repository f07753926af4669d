// The applet's tick through the facade, on pages laid out as the applet lays
// them out through the factories: a plain tick (both pages updated, drawn and
// sent, the soft buttons latched) and a navigation tick, in which every text
// of both pages changes first, so that the fitted and scrolling texts measure
// and rebuild themselves.

#include "lcd/device/CLCDOutput.h"
#include "lcd/device/LcdManager.h"
#include "lcd/facade/CEzLcd.h"
#include "lcd/surfaces/CLCDGfxBase.h"
#include "platform/kernel/VirtualClock.h"

#include "bench/CopyYardstick.h"
#include "bench/NothingService.h"
#include "bench/SurfaceCopyDistance.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

// One text object: Build passes all but the origin to AddText and sets that afterwards. Widths and
// origins are in pixels; the first two monochrome rows, 128 wide at 0 and 32 wide at 128, fill the
// 160 across.
struct Row {
    int type;
    int size;
    UINT alignment;
    int width;
    int weight;
    POINT origin;
};

// The rows of the applet's monochrome and colour pages.
const Row monoRows[] = {
    {EZ_STATIC_TEXT, 2, DT_LEFT, 128, 0, {0, 0}},     {EZ_STATIC_TEXT, 1, DT_RIGHT, 32, 0, {128, 0}},
    {EZ_STATIC_TEXT, 1, DT_RIGHT, 55, 0, {5, 14}},    {EZ_STATIC_TEXT, 1, DT_RIGHT, 55, 0, {5, 24}},
    {EZ_STREAMING_TEXT, 1, DT_LEFT, 70, 0, {5, 34}},  {EZ_STATIC_TEXT, 1, DT_LEFT, 25, 0, {80, 13}},
    {EZ_STATIC_TEXT, 1, DT_LEFT, 55, 0, {105, 13}},   {EZ_STATIC_TEXT, 1, DT_LEFT, 25, 0, {80, 22}},
    {EZ_STREAMING_TEXT, 1, DT_LEFT, 62, 0, {98, 22}}, {EZ_STATIC_TEXT, 1, DT_LEFT, 25, 0, {80, 31}},
    {EZ_STATIC_TEXT, 1, DT_LEFT, 57, 0, {103, 31}},
};
// These 19 rows follow the 11 monochrome ones in objects, so colour row 0 is object 11.
const Row colorRows[] = {
    {EZ_STATIC_TEXT, 2, DT_LEFT, 270, 900, {2, 2}},      {EZ_STATIC_TEXT, 1, DT_RIGHT, 48, 100, {272, 5}},
    {EZ_STATIC_TEXT, 2, DT_RIGHT, 130, 0, {2, 40}},      {EZ_STATIC_TEXT, 2, DT_RIGHT, 130, 0, {2, 60}},
    {EZ_STATIC_TEXT, 1, DT_LEFT, 130, 0, {15, 90}},      {EZ_STREAMING_TEXT, 0, DT_LEFT, 145, 0, {10, 115}},
    {EZ_STREAMING_TEXT, 0, DT_LEFT, 145, 0, {10, 130}},  {EZ_STATIC_TEXT, 1, DT_LEFT, 50, 0, {180, 42}},
    {EZ_STATIC_TEXT, 2, DT_LEFT, 150, 0, {220, 40}},     {EZ_STATIC_TEXT, 1, DT_LEFT, 50, 0, {180, 62}},
    {EZ_FITTED_TEXT, 2, DT_LEFT, 150, 0, {210, 60}},     {EZ_STATIC_TEXT, 2, DT_LEFT, 150, 0, {210, 80}},
    {EZ_STATIC_TEXT, 1, DT_LEFT, 50, 0, {180, 102}},     {EZ_STATIC_TEXT, 2, DT_LEFT, 150, 0, {218, 100}},
    {EZ_STATIC_TEXT, 1, DT_LEFT, 80, 0, {180, 122}},     {EZ_STATIC_TEXT, 2, DT_LEFT, 150, 0, {258, 120}},
    {EZ_STATIC_TEXT, 1, DT_LEFT, 70, 0, {180, 142}},     {EZ_STATIC_TEXT, 2, DT_LEFT, 150, 0, {250, 140}},
    {EZ_STREAMING_TEXT, 1, DT_CENTER, 320, 0, {0, 190}},
};

// Texts of two airfields; the scrolling ones are wider than their boxes.
const char16_t* const airfieldA[] = {
    u"12.Kestrel Field",
    u"EGKF",
    u"51°28'39\" N",
    u"000°12'07\" W",
    u"Elev: 312 ft",
    u"09L/27R 3658 x 45 m asphalt",
    u"09R/27L 3048 x 45 m",
    u"TWR:",
    u"118.705",
    u"ILS:",
    u"109.50    110.30",
    u"110.30",
    u"TCN:",
    u"84X",
    u"ADF OTR:",
    u"375",
    u"ADF INR:",
    u"415",
    u"Prior permission required; glider launching on the grass strip at weekends",
};
// Has the same length and order as airfieldA, so an object swaps between the two entries at one
// index. The five labels, such as TWR:, read the same in both.
const char16_t* const airfieldB[] = {
    u"13.Harrow Moor",
    u"EGHM",
    u"52°01'12\" N",
    u"001°47'55\" W",
    u"Elev: 88 ft",
    u"04/22 2134 x 46 m concrete",
    u"13/31 1829 x 30 m",
    u"TWR:",
    u"122.100",
    u"ILS:",
    u"108.90    111.75",
    u"111.75",
    u"TCN:",
    u"102Y",
    u"ADF OTR:",
    u"331",
    u"ADF INR:",
    u"288",
    u"Bird hazard in autumn; no circuits below 1000 ft over the village to the north",
};

// Holds both pages on a service table that stands in for a real device, and moves them by a
// virtual clock, so a tick needs no real waiting. The constructor leaves the pages built and
// filled; callers then use Refresh to change texts and Tick to update and draw.
class FacadeBench {
public:
    FacadeBench()
    {
        // Installed before Initialize, so that the connection made from here on finds this table.
        UseServiceTable(&nothingService);
        lcd.Initialize();
        lcd.GetConnection()->OpenByType(DeviceTypeMono);
        lcd.GetConnection()->OpenByType(DeviceTypeColor);
        // The order of the two builds fixes the order of objects, and with it which text Refresh
        // gives to which row.
        Build(DeviceTypeMono, monoRows);
        Build(DeviceTypeColor, colorRows);
        Refresh(airfieldA);
    }

    // One 30 ms tick of the applet's timer.
    void Tick()
    {
        // The clock moves first, so that Update already sees the new time.
        clock.Advance(30);
        lcd.Update();
    }

    // N comes from the array itself, and the index wraps when there are more objects than texts:
    // with 30 objects and 19 texts, object 18 gets the last text and object 19 starts again at
    // texts[0].
    template <size_t N>
    void Refresh(const char16_t* const (&texts)[N])
    {
        for (size_t i = 0; i < objects.size(); ++i) {
            lcd.SetText(objects[i], texts[i % N]);
        }
    }

    // A measurement of pages that send nothing would be worthless: the
    // monochrome frame must hold white text pixels.
    bool PagesDraw()
    {
        // A tick has to run first, or there would be no drawn frame to look at.
        Tick();
        const DeviceBitmap* frame = lcd.GetConnection()->GetMonoOutput()->surface->GetDeviceBitmap();
        // The pixels lie directly behind the bitmap header, one byte each.
        const auto* pixels = reinterpret_cast<const uint8_t*>(frame) + sizeof(DeviceBitmap);
        // A single index above 128 is enough; a blank page has none.
        return std::any_of(pixels, pixels + LCD_MONO_PIXEL_BYTES, [](uint8_t index) { return index > 128; });
    }

    // Reports where each surface's frame copy runs.
    void ReportCopies(benchmark::State& state)
    {
        ReportDistance(state, "mono copy", SurfaceCopyDistance(*lcd.GetConnection()->GetMonoOutput()->surface));
        ReportDistance(state, "colour copy", SurfaceCopyDistance(*lcd.GetConnection()->GetColorOutput()->surface));
    }

    std::vector<CLCDBase*> objects;

private:
    template <size_t N>
    void Build(int deviceType, const Row (&rows)[N])
    {
        // Selects the device whose page the AddText calls below add to.
        lcd.SelectDevice(deviceType);
        for (const Row& row : rows) {
            CLCDBase* object = lcd.AddText(row.type, row.size, static_cast<int>(row.alignment), row.width, row.weight);
            object->SetOrigin(row.origin);
            objects.push_back(object);
        }
    }

    // Declared before lcd, so the clock exists before the facade is built and outlives it.
    pistevo::VirtualClock clock;
    CEzLcd lcd;
};

void BM_FacadeTick(benchmark::State& state)
{
    FacadeBench bench;
    // The check also runs one tick, which keeps the first drawing out of the timing. After
    // SkipWithError the loop below runs no iterations.
    if (!bench.PagesDraw())
        state.SkipWithError("the pages drew nothing");
    for (auto _ : state)
        bench.Tick();
    // Reported after the loop, so that measuring the copy distance is not timed.
    bench.ReportCopies(state);
}
BENCHMARK(BM_FacadeTick)->Unit(benchmark::kMicrosecond);

// Times the text change together with the tick that follows it, because the new texts may be
// measured in either.
void BM_FacadeNavigationTick(benchmark::State& state)
{
    FacadeBench bench;
    if (!bench.PagesDraw())
        state.SkipWithError("the pages drew nothing");
    // The constructor loaded airfieldA and flip is turned before use, so the first iteration
    // brings airfieldB, the second airfieldA, and none sets the texts already shown.
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        if (flip)
            bench.Refresh(airfieldB);
        else
            bench.Refresh(airfieldA);
        bench.Tick();
    }
    bench.ReportCopies(state);
}
BENCHMARK(BM_FacadeNavigationTick)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
