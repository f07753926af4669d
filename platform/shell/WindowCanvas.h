#pragma once
// The picture of each window's client area: a 32-bit DIB section with a
// memory device context on it, which BeginPaint hands to the window's
// painting. Made at the window's first paint and made anew, blank, when its
// client size has changed; forgotten with the window. No desktop ever shows
// it (the applet's window stays hidden); tests read what was painted.

#include <map>

#include "platform/win32/gdi.h"

namespace pistevo::shell {

class WindowCanvas {
public:
    // The device context on the window's picture of `size`; null when the
    // picture cannot be made. The user-interface thread only, like painting.
    static HDC DeviceContextOf(HWND window, SIZE size);
    // The picture's bitmap, null before the window's first paint.
    static HBITMAP BitmapOf(HWND window);
    static void Forget(HWND window);

private:
    struct Picture {
        HDC dc = nullptr;
        HBITMAP bitmap = nullptr;
        HGDIOBJ previous = nullptr;
        SIZE size{0, 0};
    };

    static std::map<HWND, Picture>& Pictures();
    static void Release(Picture& picture);
};

}  // namespace pistevo::shell
