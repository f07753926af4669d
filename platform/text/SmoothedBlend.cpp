#include "platform/text/SmoothedBlend.h"

#include <cassert>
#include <memory>
#include <mutex>

namespace pistevo::text {
namespace {

// The blend's ramp, indexed by level: how far a channel moves towards full
// intensity (255) at each level.
constexpr std::array<int, SmoothedBlend::kLevels> kRamp = {0,   77,  104, 124, 140, 154, 167, 178, 189,
                                                           199, 208, 217, 225, 233, 240, 248, 255};

}  // namespace

uint8_t SmoothedBlend::Channel(uint8_t below, uint8_t text, int level)
{
    assert(level >= 0 && level < kLevels);
    if (LeavesPixel(level))
        return below;
    if (StoresText(level))
        return text;
    const int d = below;
    const int t = text;
    if (d == t)
        return below;
    if (d > t) {
        // Towards a darker text: the ramp read from the top, scaled into t..255.
        const int high = kRamp[size_t(kLevels - 1 - level)] + (255 - kRamp[size_t(kLevels - 1 - level)]) * t / 255;
        return uint8_t(t + (d - t) * (high - t) / (255 - t));
    }
    const int low = kRamp[size_t(level)] * t / 255;
    return uint8_t(t - (t - d) * (t - low) / t);
}

const SmoothedBlend::ChannelTable& SmoothedBlend::TableFor(uint8_t text)
{
    static std::array<std::once_flag, 256> made;
    static std::array<std::unique_ptr<ChannelTable>, 256> tables;
    std::call_once(made[text], [text] {
        auto table = std::make_unique<ChannelTable>();
        for (int level = 0; level < kLevels; ++level)
            for (int below = 0; below < 256; ++below)
                (*table)[size_t(level) * 256 + size_t(below)] = Channel(uint8_t(below), text, level);
        tables[text] = std::move(table);
    });
    return *tables[text];
}

}  // namespace pistevo::text
