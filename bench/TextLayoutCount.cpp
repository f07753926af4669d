// text_layout_count latin|georgian|chinese|arabic|fallbacks [COUNT]: lays the
// script's name out COUNT times (default 1000; for fallbacks, ranks the
// faces that fill in for Arial COUNT times), for callgrind:
// text_layout_callgrind.sh counts only the instructions inside MeasuredLayouts and
// divides them by COUNT.

#include "bench/NameLayouts.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Kept out of line under its own name: callgrind collects inside it only.
[[gnu::noinline]] size_t MeasuredLayouts(NameLayouts& names, std::optional<NameLayouts::Script> script, int count)
{
    size_t sum = 0;
    for (int i = 0; i < count; ++i)
        sum += script ? static_cast<size_t>(names.LayOut(*script)) : NameLayouts::RankFallbacks();
    return sum;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string kind = argc > 1 ? argv[1] : "";
    const std::optional<NameLayouts::Script> script = NameLayouts::ScriptNamed(kind);
    if (!script && kind != "fallbacks") {
        std::fprintf(stderr, "usage: text_layout_count latin|georgian|chinese|arabic|fallbacks [COUNT]\n");
        return 2;
    }
    const int count = argc > 2 ? std::atoi(argv[2]) : 1000;
    NameLayouts names;
    if (!names.Ready()) {
        std::fprintf(stderr, "text_layout_count: %s\n", names.Error().c_str());
        return 1;
    }
    // The first ranking fills fontconfig's own caches, as the applet's first font does.
    if (!script)
        NameLayouts::RankFallbacks();
    const size_t sum = MeasuredLayouts(names, script, count);
    std::printf("%s: %d times (%zu)\n", kind.c_str(), count, sum);
    return 0;
}
