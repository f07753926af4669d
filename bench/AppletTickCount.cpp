// applet_tick_count KIND [TICKS]: runs TICKS ticks (default 300) of the
// applet's pages, KIND one of still, scrolling, navigation, for callgrind:
// applet_tick_callgrind.sh counts only the instructions inside MeasuredTicks
// and divides them by the ticks.

#include "bench/AppletTick.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

enum class Kind { Still, Scrolling, Navigation };

// Kept out of line under its own name: callgrind collects inside it only.
[[gnu::noinline]] void MeasuredTicks(AppletTick& tick, Kind kind, int ticks)
{
    for (int i = 0; i < ticks; ++i) {
        if (kind == Kind::Navigation)
            tick.NavigationTick();
        else
            tick.Tick();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: applet_tick_count still|scrolling|navigation [TICKS]\n");
        return 2;
    }
    Kind kind;
    if (std::strcmp(argv[1], "still") == 0)
        kind = Kind::Still;
    else if (std::strcmp(argv[1], "scrolling") == 0)
        kind = Kind::Scrolling;
    else if (std::strcmp(argv[1], "navigation") == 0)
        kind = Kind::Navigation;
    else {
        std::fprintf(stderr, "applet_tick_count: unknown kind %s\n", argv[1]);
        return 2;
    }
    const int ticks = argc > 2 ? std::atoi(argv[2]) : 300;
    AppletTick tick(kind == Kind::Still ? AppletTick::Airfield::Still : AppletTick::Airfield::Scrolling);
    if (!tick.PagesDraw()) {
        std::fprintf(stderr, "applet_tick_count: the pages drew nothing\n");
        return 1;
    }
    tick.WarmUp();
    MeasuredTicks(tick, kind, ticks);
    std::printf("%s: %d ticks\n", argv[1], ticks);
    return 0;
}
