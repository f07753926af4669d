/*
 * Keeps one bitmap and memory device context per window in a map that lives as long as the
 * process. A paint looks the window up and gets the same context back while the size is unchanged;
 * otherwise the old pair is released and a new one built. Forget must be called for a window that
 * goes away, or its GDI objects stay.
 */
#include "platform/shell/WindowCanvas.h"

namespace pistevo::shell {

std::map<HWND, WindowCanvas::Picture>& WindowCanvas::Pictures()
{
    static std::map<HWND, Picture> pictures;
    return pictures;
}

void WindowCanvas::Release(Picture& picture)
{
    if (picture.dc != nullptr) {
        // The bitmap is deselected first, because GDI does not delete one that is still selected
        // into a device context.
        SelectObject(picture.dc, picture.previous);
        DeleteDC(picture.dc);
    }
    if (picture.bitmap != nullptr) {
        DeleteObject(picture.bitmap);
    }
    // Resetting to nulls makes a second Release harmless and lets a failed entry be retried.
    picture = Picture{};
}

HDC WindowCanvas::DeviceContextOf(HWND window, SIZE size)
{
    Picture& picture = Pictures()[window];
    if (picture.dc != nullptr && picture.size.cx == size.cx && picture.size.cy == size.cy) {
        return picture.dc;
    }
    Release(picture);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = size.cx;
    info.bmiHeader.biHeight = -size.cy;  // top-down, as the surfaces
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    picture.bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    picture.dc = picture.bitmap != nullptr ? CreateCompatibleDC(nullptr) : nullptr;
    // Either creation may have failed; Release frees the bitmap if only the context is missing.
    // The size stays 0 by 0.
    if (picture.dc == nullptr) {
        Release(picture);
        return nullptr;
    }
    picture.previous = SelectObject(picture.dc, picture.bitmap);
    picture.size = size;
    return picture.dc;
}

HBITMAP WindowCanvas::BitmapOf(HWND window)
{
    const auto found = Pictures().find(window);
    return found == Pictures().end() ? nullptr : found->second.bitmap;
}

void WindowCanvas::Forget(HWND window)
{
    const auto found = Pictures().find(window);
    if (found != Pictures().end()) {
        Release(found->second);
        Pictures().erase(found);
    }
}

}  // namespace pistevo::shell
