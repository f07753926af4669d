/*
 * Runs a dialog as a nested wait: DoModal blocks in the backend's loop while messages reach
 * WindowProc through HandleMessage, until EndDialog sets the flag that the loop's condition reads.
 * The window handle also marks a run in progress, so it is null before and after one.
 */
#include "platform/shell/CDialog.h"

#include <cassert>
#include <utility>

#include "platform/shell/MessageLoop.h"
#include "platform/shell/ShellBackend.h"
#include "platform/win32/gdi.h"

using pistevo::shell::MessageLoop;
using pistevo::shell::ShellBackend;

CDialog::CDialog(UINT templateId) : templateId(templateId) {}

CDialog::~CDialog()
{
    assert(window == nullptr && "a dialog is destroyed after its modal run");
}

INT_PTR CDialog::DoModal()
{
    assert(window == nullptr && "one modal run at a time");
    MessageLoop& loop = MessageLoop::Instance();
    // Reset for each run, and before WM_INITDIALOG, so that an EndDialog called from OnInitDialog
    // is not overwritten.
    ended = false;
    result = IDCANCEL;
    window = loop.CreateWindow(this);
    SendMessageW(window, WM_INITDIALOG, 0, 0);
    // A dialog template is WS_VISIBLE; the window may still keep itself
    // hidden in WM_WINDOWPOSCHANGING.
    ShowWindow(window, SW_SHOWNORMAL);
    ShellBackend::Current().RunModalLoop(loop, [this] { return ended; });
    // Sent while the handle is still valid, so an override can use the window in its cleanup.
    SendMessageW(window, WM_DESTROY, 0, 0);
    loop.DestroyWindow(window);
    window = nullptr;
    return result;
}

void CDialog::EndDialog(int dialogResult)
{
    ended = true;
    result = dialogResult;
    // The loop may be asleep waiting for input; waking it makes it look at the flag. The window
    // itself lives on until DoModal destroys it.
    ShellBackend::Current().Wake();
}

BOOL CDialog::OnInitDialog()
{
    return TRUE;
}

BOOL CDialog::EraseWithFace(HDC dc) const
{
    RECT client{};
    HBRUSH face = CreateSolidBrush(kFaceColor);
    const BOOL erased = GetClientRect(window, &client) && face != nullptr && FillRect(dc, &client, face) != 0;
    DeleteObject(face);
    return erased;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETICON: {
        HICON& icon = wParam == ICON_BIG ? bigIcon : smallIcon;
        // The sender gets the previous icon back. Neither icon is destroyed here, so both stay the
        // sender's to manage.
        return reinterpret_cast<LRESULT>(std::exchange(icon, reinterpret_cast<HICON>(lParam)));
    }
    case WM_GETICON:
        return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? bigIcon : smallIcon);
    case WM_ICONERASEBKGND:
        return EraseWithFace(reinterpret_cast<HDC>(wParam));
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_INITDIALOG:
        return OnInitDialog();
    case WM_CLOSE:
        EndDialog(IDCANCEL);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(LOWORD(wParam));
        }
        return 0;
    default:
        return 0;
    }
}

LRESULT CDialog::HandleMessage(HWND target, UINT message, WPARAM wParam, LPARAM lParam)
{
    assert(target == window);
    (void)target;
    return WindowProc(message, wParam, lParam);
}
