#pragma once
// The newest soft-button word of each keyboard, and the union of them that the
// facade latches. Each keyboard reports its own whole word on every change,
// and the two keyboards use different bits, so a press on one must not erase
// what is held on the other: each word replaces only its own device's.
//
// The service reports under device handles, and a keyboard that is opened
// again (after a reconnect or a failed send) reports its held buttons once
// more under its new handle. The latched words therefore belong to the
// keyboards, not to the handles: a reopen carries a keyboard's buttons over,
// so that a button held across it is not pressed a second time.
//
// Not thread-safe: the facade guards it with its button lock.

#include <vector>

#include "platform/win32/types.h"

class SoftButtonWords {
public:
    // Where a keyboard's device stands at a latch.
    struct Keyboard {
        int device;      // the open device, or -1
        bool reopening;  // closed, and the device link opens it again by itself
    };

    SoftButtonWords();

    // Stores the newest word of one device, replacing that device's last word.
    void Store(int device, DWORD buttons);

    // The buttons held on either keyboard. An open device's own newest word
    // counts; a device reopened under a new handle that has not reported yet
    // keeps its keyboard's buttons, and so does one waiting to be reopened; a
    // keyboard closed for good (unplugged) holds none. Words of every other
    // handle are forgotten.
    DWORD Latch(Keyboard mono, Keyboard color);

private:
    struct Entry {
        int device;
        DWORD buttons;
    };
    Entry* Find(int device);
    void LatchKeyboard(const Keyboard& keyboard, DWORD& held);

    std::vector<Entry> entries;
    DWORD monoHeld = 0;
    DWORD colorHeld = 0;
};
