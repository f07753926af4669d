/*
 * Sets up the applet's two pages with fixed sample airfields and drives them tick by tick for
 * measurement. The constructor loads the service, opens both devices, builds the pages and shows
 * the first airfield. Callers then ask PagesDraw, which runs a tick and waits for frames, and call
 * WarmUp before they time Tick or NavigationTick. The virtual clock is advanced only in Tick, so
 * its time follows the number of ticks and not real time.
 */
#include "bench/AppletTick.h"

#include "applet/resources/AppletResources.h"
#include "bench/SurfaceCopyDistance.h"
#include "lcd/device/CLCDOutput.h"
#include "lcd/device/LcdManager.h"
#include "lcd/surfaces/CLCDGfxBase.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

AirbaseInfo StillAirfield()
{
    AirbaseInfo a;
    a.number = "7";
    a.name = "Alpha";
    a.icao = "EGAA";
    a.lati = "413625N";
    a.longi = "0414512E";
    a.tower = "118.70";
    a.tacan = "42X";
    a.ils = "108.90";
    a.adfouter = "443";
    a.adfinner = "215";
    a.runway = "09";
    a.runway2 = "27";
    a.elevation = "1234";
    a.notes = "Short notes";
    return a;
}

AirbaseInfo OtherStillAirfield()
{
    AirbaseInfo a = StillAirfield();
    a.number = "8";
    a.name = "Bravo";
    a.icao = "EGBB";
    a.tower = "122.10";
    a.elevation = "88";
    return a;
}

AirbaseInfo ScrollingAirfield()
{
    AirbaseInfo a;
    a.number = "12";
    a.name = "Kestrel Field";
    a.icao = "EGKF";
    a.lati = "512839N";
    a.longi = "0001207W";
    a.tower = "118.705";
    a.tacan = "84X";
    a.ils = "109.50";
    a.ils2 = "110.30";
    a.adfouter = "375";
    a.adfinner = "415";
    a.runway = "09L/27R 3658 x 45 m asphalt";
    a.runway2 = "09R/27L 3048 x 45 m concrete";
    a.elevation = "312";
    a.notes = "Prior permission required; glider launching on the grass strip at weekends";
    return a;
}

AirbaseInfo OtherScrollingAirfield()
{
    // Six fields differ from the first airfield; the rest stay, so a navigation step gives their
    // texts the same values again.
    AirbaseInfo a = ScrollingAirfield();
    a.number = "13";
    a.name = "Harrow Moor";
    a.icao = "EGHM";
    a.runway = "04/22 2134 x 46 m concrete";
    a.runway2 = "13/31 1829 x 30 m grass";
    a.notes = "Bird hazard in autumn; no circuits below 1000 ft over the village to the north";
    return a;
}

long DistanceOf(CLCDOutput* output)
{
    return SurfaceCopyDistance(*output->surface);
}

}  // namespace

AppletTick::AppletTick(Airfield airfield)
{
    const bool still = airfield == Airfield::Still;
    airfields[0] = still ? StillAirfield() : ScrollingAirfield();
    airfields[1] = still ? OtherStillAirfield() : OtherScrollingAirfield();
    // Set before the load below; the 1 overwrites a value already in the environment.
    setenv("LCD_SERVICE_LIBRARY", LCD_VIRTUAL_LIBRARY, 1);
    // A failed load is only printed and construction goes on, which is why callers must check
    // PagesDraw.
    if (!LoadServiceLibrary())
        std::fprintf(stderr, "%s\n", GetServiceLoadError().c_str());
    lcd.Initialize();
    lcd.GetConnection()->OpenByType(DeviceTypeMono);
    lcd.GetConnection()->OpenByType(DeviceTypeColor);
    mono.Build(lcd, AppletResources());
    // The handle's owner, background, is declared before lcd and so destroyed after it.
    color.Build(lcd, background.Handle());
    Show(airfields[0]);
}

void AppletTick::Show(const AirbaseInfo& airbase)
{
    mono.Refresh(lcd, &airbase);
    color.Refresh(lcd, &airbase);
}

void AppletTick::Tick()
{
    clock.Advance(30);
    lcd.Update();
}

void AppletTick::NavigationTick()
{
    // Alternates between 0 and 1, so each step brings a changed airfield to both pages.
    shown = 1 - shown;
    Show(airfields[shown]);
    Tick();
}

// 70 ticks of 30 ms advance the clock by 2100 ms, 600 ms past the delay.
void AppletTick::WarmUp()
{
    // The start delay is 1.5 s; two seconds leave every text moving.
    for (int i = 0; i < 70; ++i)
        Tick();
}

bool AppletTick::PagesDraw()
{
    CLCDConnection* connection = lcd.GetConnection();
    if (background.Handle() == nullptr || !peer.Listening() || connection->GetMonoOutput()->device == -1 ||
        connection->GetColorOutput()->device == -1)
        return false;
    Tick();
    CLCDGfxBase& surface = *connection->GetMonoOutput()->surface;
    const auto* frame = reinterpret_cast<const uint8_t*>(surface.GetDeviceBitmap()) + sizeof(DeviceBitmap);
    // The pixels follow the record's header directly; one index above 128 is enough to show that
    // something was drawn.
    if (!std::any_of(frame, frame + LCD_MONO_PIXEL_BYTES, [](uint8_t index) { return index > 128; }))
        return false;
    // Both first frames reach the peer: the service sends what it is given.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (peer.Frames() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Counted afresh, so a frame that came in as time ran out still passes.
    return peer.Frames() >= 2;
}

long AppletTick::MonoCopyDistance()
{
    return DistanceOf(lcd.GetConnection()->GetMonoOutput());
}

long AppletTick::ColorCopyDistance()
{
    return DistanceOf(lcd.GetConnection()->GetColorOutput());
}
