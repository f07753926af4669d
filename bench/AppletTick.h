#pragma once
// The applet's own pages on the facade, for measuring its tick: the real
// MonoPage and ColorPage (the resource background, both arrow icons) on the
// real service library, liblcd-virtual.so, whose peer reads the frames and
// does nothing with them (QuietEmulator), driven by a virtual clock 30 ms per
// tick, as the controller's timer drives them. Either a still airfield (every
// text fits its box) or a scrolling one (runways, ILS pair and notes wider
// than their boxes, scrolling once the start delay is over).

#include "applet/pages/ColorPage.h"
#include "applet/pages/MonoPage.h"
#include "bench/QuietEmulator.h"
#include "data/AirbaseInfo.h"
#include "lcd/facade/CEzLcd.h"
#include "platform/kernel/VirtualClock.h"
#include "tests/support/AppletBackground.h"

#include <cstddef>

class AppletTick {
public:
    enum class Airfield { Still, Scrolling };

    explicit AppletTick(Airfield airfield);

    // One 30 ms tick: the clock moves on, then the facade's Update (the
    // connection's pass over both outputs and the soft-button latch).
    void Tick();
    // A tick with a navigation step first: both pages take the other airfield.
    void NavigationTick();
    // Runs ticks until every scrolling text is past its start delay.
    void WarmUp();

    // False when the pages cannot be measured: no background picture, a
    // device the service did not open, a monochrome frame without a white
    // pixel, or no frame reaching the service's peer.
    bool PagesDraw();

    // The two frames' pixel bytes (monochrome and colour).
    static constexpr size_t FrameBytes = 6880 + 307200;
    // Destination minus source, modulo 4096, of each surface's copy of its
    // pixels into its device record; -1 where the surface copies nothing.
    long MonoCopyDistance();
    long ColorCopyDistance();

private:
    void Show(const AirbaseInfo& airbase);

    // Before the facade, which connects to it, and gone after it.
    QuietEmulator peer;
    pistevo::VirtualClock clock;
    AppletBackground background;
    CEzLcd lcd;
    MonoPage mono;
    ColorPage color;
    AirbaseInfo airfields[2];
    int shown = 0;
};
