// The window, message and timer calls of the shell over the message loop.

#include <cassert>

#include "platform/shell/MessageLoop.h"
#include "platform/shell/ShellBackend.h"
#include "platform/win32/shell.h"

using pistevo::shell::MessageLoop;
using pistevo::shell::ShellBackend;

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!MessageLoop::Instance().Post(window, message, wParam, lParam)) {
        return FALSE;
    }
    if (ShellBackend::Installed()) {
        ShellBackend::Current().Wake();
    }
    return TRUE;
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return MessageLoop::Instance().Send(window, message, wParam, lParam);
}

void PostQuitMessage(int exitCode)
{
    MessageLoop::Instance().PostQuit(exitCode);
    if (ShellBackend::Installed()) {
        ShellBackend::Current().Wake();
    }
}

BOOL ShowWindow(HWND window, int command)
{
    return MessageLoop::Instance().SetVisible(window, command != SW_HIDE) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) { return MessageLoop::Instance().IsVisible(window) ? TRUE : FALSE; }

BOOL SetForegroundWindow(HWND window)
{
    // The windows here have no picture; bringing one forward only means that
    // the menu it owns gets the input, which the backend's menu takes anyway.
    return MessageLoop::Instance().Exists(window) ? TRUE : FALSE;
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure)
{
    assert(procedure == nullptr && "timers arrive as WM_TIMER");
    (void)procedure;
    if (!MessageLoop::Instance().SetTimer(window, id, elapse)) {
        return 0;
    }
    if (ShellBackend::Installed()) {
        ShellBackend::Current().Wake();
    }
    return id;
}

BOOL KillTimer(HWND window, UINT_PTR id) { return MessageLoop::Instance().KillTimer(window, id) ? TRUE : FALSE; }

BOOL GetCursorPos(LPPOINT point)
{
    if (point == nullptr) {
        return FALSE;
    }
    *point = ShellBackend::Current().CursorPos();
    return TRUE;
}
