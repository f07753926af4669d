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
    auto found =
        std::find_if(entries.begin(), entries.end(), [device](const Entry& entry) { return entry.device == device; });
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

SoftButtonWords::Latched SoftButtonWords::Latch(Keyboard monoNow, Keyboard colorNow)
{
    LatchKeyboard(monoNow, mono);
    LatchKeyboard(colorNow, color);
    std::erase_if(
        entries, [&](const Entry& entry) { return entry.device != monoNow.device && entry.device != colorNow.device; });
    return {mono.held | color.held, mono.carried | color.carried};
}

bool SoftButtonWords::IsQuiet() const
{
    const bool noneStored =
        std::all_of(entries.begin(), entries.end(), [](const Entry& entry) { return entry.buttons == 0; });
    return noneStored && (mono.held | mono.carried | color.held | color.carried) == 0;
}

void SoftButtonWords::LatchKeyboard(const Keyboard& keyboard, KeyboardWords& words)
{
    const bool sameDevice = keyboard.device == words.device;
    words.device = keyboard.device;
    if (keyboard.device == -1) {
        words.carried = keyboard.reopening ? words.carried | words.held : 0;
        words.held = 0;
        return;
    }
    if (!sameDevice) {
        // Opened again under a new handle, within this pass or after a wait.
        words.carried |= words.held;
        words.held = 0;
    }
    if (const Entry* entry = Find(keyboard.device)) {
        words.held = entry->buttons;
        words.carried &= words.held;
    } else if (sameDevice) {
        // Open since the last latch and still no word: nothing is held.
        words.carried = 0;
    }
}
