#pragma once
// The newest soft-button word of each keyboard, and the union of them that the
// facade latches. Each keyboard reports its own whole word on every change,
// and the two keyboards use different bits, so a press on one must not erase
// what is held on the other: each word replaces only its own device's.
//
// The service reports under device handles, and a keyboard that is opened
// again (after a reconnect or a failed send) reports the buttons still held
// once more, right after the open, under its new handle. Those buttons were
// down before the reopen, so the latch hands them back as carried: the facade
// counts them as held on the tick before, and they make no second press.
// While a keyboard is closed it holds nothing, so no button acts on its own.
//
// Not thread-safe: the facade guards it with its button lock.

#include <vector>

#include "platform/win32.h"

class SoftButtonWords {
public:
    // Where a keyboard's device stands at a latch.
    struct Keyboard {
        int device;      // the open device, or -1
        bool reopening;  // closed, and the device link opens it again by itself
    };
    struct Latched {
        DWORD held;     // the buttons held on either keyboard
        DWORD carried;  // those of them, or of the closed keyboards, held since before a reopen
    };

    SoftButtonWords();

    // Stores the newest word of one device, replacing that device's last word.
    void Store(int device, DWORD buttons);

    // The open devices' newest words, and what is carried over a reopen: the
    // buttons a keyboard held when it closed for a reopen, until its new
    // handle reports them released, or has been open a whole latch without a
    // word. A keyboard closed for good (unplugged) carries nothing. Words of
    // handles that are not open are forgotten.
    Latched Latch(Keyboard mono, Keyboard color);

    // No word holds a button and the last latch held and carried none: while
    // the keyboards stay as they are, every later latch gives nothing either.
    bool IsQuiet() const;

private:
    struct Entry {
        int device;
        DWORD buttons;
    };
    // One keyboard as the latches saw it.
    struct KeyboardWords {
        int device = -1;
        DWORD held = 0;
        DWORD carried = 0;
    };
    Entry* Find(int device);
    void LatchKeyboard(const Keyboard& keyboard, KeyboardWords& words);

    std::vector<Entry> entries;
    KeyboardWords mono;
    KeyboardWords color;
};
