// Painting a window: WM_PAINT, the device context on its picture, and the
// icon metrics a minimised window is drawn with.

#include "platform/shell/MessageLoop.h"
#include "platform/shell/WindowCanvas.h"
#include "platform/win32/gdi.h"
#include "platform/win32/shell.h"

using pistevo::shell::MessageLoop;
using pistevo::shell::WindowCanvas;

namespace {

constexpr int kIconSize = 32;

}  // namespace

BOOL UpdateWindow(HWND window)
{
    if (!MessageLoop::Instance().Exists(window)) {
        return FALSE;
    }
    // Sent on every call: no invalid region is consulted here, so calling this always asks for a
    // full paint.
    SendMessageW(window, WM_PAINT, 0, 0);
    return TRUE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint)
{
    MessageLoop& loop = MessageLoop::Instance();
    if (paint == nullptr || !loop.Exists(window)) {
        return nullptr;
    }
    const SIZE client = loop.ClientSize(window);
    *paint = PAINTSTRUCT{};
    // The same size goes to the canvas and to rcPaint, so the handler is told to paint the whole
    // client area.
    paint->hdc = WindowCanvas::DeviceContextOf(window, client);
    // Tells the handler that the background is not erased yet and is its own to fill.
    paint->fErase = TRUE;
    paint->rcPaint = RECT{0, 0, client.cx, client.cy};
    return paint->hdc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint)
{
    // Only checks its arguments; the device context from BeginPaint is not released here.
    return paint != nullptr && MessageLoop::Instance().Exists(window) ? TRUE : FALSE;
}

int GetSystemMetrics(int index)
{
    // Any other index gives 0.
    return index == SM_CXICON || index == SM_CYICON ? kIconSize : 0;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon)
{
    return DrawIconEx(hdc, x, y, icon, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0, nullptr, DI_NORMAL);
}
