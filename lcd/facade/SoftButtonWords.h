#pragma once
// The newest soft-button word of each keyboard, and the union of them that the
// facade latches. Each keyboard reports its own whole word on every change,
// and the two keyboards use different bits, so a press on one must not erase
// what is held on the other: each word replaces only its own device's.
//
// Not thread-safe: the facade guards it with its button lock.

#include <vector>

#include "platform/win32/types.h"

class SoftButtonWords {
public:
    SoftButtonWords();

    // Stores the newest word of one device, replacing that device's last word.
    void Store(int device, DWORD buttons);

    // Forgets the words of every device but the two given (either may be -1):
    // a keyboard that was closed or unplugged holds no buttons any more, and
    // a reopened one reports under a new handle.
    void RetainOnly(int firstDevice, int secondDevice);

    // The buttons held on any device.
    DWORD Union() const;

private:
    struct Entry {
        int device;
        DWORD buttons;
    };
    std::vector<Entry> entries;
};
