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

SoftButtonWords::Entry* SoftButtonWords::Find(int device)
{
    auto found = std::find_if(entries.begin(), entries.end(),
                              [device](const Entry& entry) { return entry.device == device; });
    return found != entries.end() ? &*found : nullptr;
}

void SoftButtonWords::Store(int device, DWORD buttons)
{
    if (Entry* entry = Find(device)) {
        entry->buttons = buttons;
    } else {
        entries.push_back({device, buttons});
    }
}

DWORD SoftButtonWords::Latch(Keyboard mono, Keyboard color)
{
    LatchKeyboard(mono, monoHeld);
    LatchKeyboard(color, colorHeld);
    std::erase_if(entries, [&](const Entry& entry) {
        return entry.device != mono.device && entry.device != color.device;
    });
    return monoHeld | colorHeld;
}

void SoftButtonWords::LatchKeyboard(const Keyboard& keyboard, DWORD& held)
{
    if (keyboard.device == -1) {
        if (!keyboard.reopening) {
            held = 0;
        }
        return;
    }
    if (const Entry* entry = Find(keyboard.device)) {
        held = entry->buttons;
    }
}
