#include "lcd/facade/SoftButtonWords.h"

#include <algorithm>

namespace {

// Two keyboards, and room for a closed one whose last word is still in flight,
// so that storing never allocates on the service's thread in practice.
constexpr size_t kUsualDevices = 4;

}  // namespace

SoftButtonWords::SoftButtonWords()
{
    entries.reserve(kUsualDevices);
}

void SoftButtonWords::Store(int device, DWORD buttons)
{
    auto found = std::find_if(entries.begin(), entries.end(),
                              [device](const Entry& entry) { return entry.device == device; });
    if (found != entries.end()) {
        found->buttons = buttons;
    } else {
        entries.push_back({device, buttons});
    }
}

void SoftButtonWords::RetainOnly(int firstDevice, int secondDevice)
{
    std::erase_if(entries, [=](const Entry& entry) {
        return entry.device != firstDevice && entry.device != secondDevice;
    });
}

DWORD SoftButtonWords::Union() const
{
    DWORD held = 0;
    for (const Entry& entry : entries) {
        held |= entry.buttons;
    }
    return held;
}
