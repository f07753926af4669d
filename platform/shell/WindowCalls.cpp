// The window, message and timer calls of the shell over the message loop.

#include <algorithm>
#include <cassert>

#include "platform/shell/MessageLoop.h"
#include "platform/shell/ShellBackend.h"
#include "platform/win32/shell.h"

using pistevo::shell::MessageLoop;
using pistevo::shell::ShellBackend;

// The message is queued before the wake, so that the woken loop finds it. With no backend
// installed it just stays queued. A refused post wakes nothing and gives FALSE.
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
    // The quit is recorded first: a loop woken before that would see no request and go back to
    // waiting.
    MessageLoop::Instance().PostQuit(exitCode);
    if (ShellBackend::Installed()) {
        ShellBackend::Current().Wake();
    }
}

namespace {

// Hands the pending change to the window, which may change it, and returns
// what is left of it.
WINDOWPOS AskWindow(HWND window, const WINDOWPOS& change)
{
    WINDOWPOS position = change;
    SendMessageW(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));
    return position;
}

}  // namespace

// Returns whether the window was visible before, not whether the call worked; a window that does
// not exist also gives FALSE. Every command but SW_HIDE asks for showing, so SW_MINIMIZE on a
// hidden window makes it both iconic and visible, unless the window objects.
BOOL ShowWindow(HWND window, int command)
{
    MessageLoop& loop = MessageLoop::Instance();
    if (!loop.Exists(window)) {
        return FALSE;
    }
    // Read before the window is asked, as its handler runs inside AskWindow and could change the
    // state.
    const bool wasVisible = loop.IsVisible(window);
    const UINT show = command == SW_HIDE ? SWP_HIDEWINDOW : SWP_SHOWWINDOW;
    const UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | show;
    const WINDOWPOS position = AskWindow(window, {window, nullptr, 0, 0, 0, 0, flags});
    if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED) {
        loop.SetIconic(window, true);
    } else if (command == SW_RESTORE || command == SW_SHOWNORMAL) {
        loop.SetIconic(window, false);
    }
    // The flags are those the window left. If it cleared SWP_SHOWWINDOW and set nothing else,
    // neither branch runs and the visibility stays as it was; the iconic state above follows the
    // command regardless.
    if ((position.flags & SWP_SHOWWINDOW) != 0) {
        loop.SetVisible(window, true);
    } else if ((position.flags & SWP_HIDEWINDOW) != 0) {
        loop.SetVisible(window, false);
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window)
{
    return MessageLoop::Instance().IsVisible(window) ? TRUE : FALSE;
}

BOOL IsIconic(HWND window)
{
    return MessageLoop::Instance().IsIconic(window) ? TRUE : FALSE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint)
{
    MessageLoop& loop = MessageLoop::Instance();
    // Negative sizes are refused before the window hears of the change.
    if (!loop.Exists(window) || width < 0 || height < 0) {
        return FALSE;
    }
    // The position reaches only the window's handler; of the answer, just the size is kept.
    const WINDOWPOS position = AskWindow(window, {window, nullptr, x, y, width, height, SWP_NOZORDER});
    if ((position.flags & SWP_NOSIZE) == 0) {
        // The handler may have written any size, so it is limited again: a cx of -5 is stored as
        // 0.
        loop.SetClientSize(window, SIZE{std::max(position.cx, 0), std::max(position.cy, 0)});
    }
    if (repaint) {
        UpdateWindow(window);
    }
    return TRUE;
}

BOOL GetClientRect(HWND window, LPRECT rect)
{
    MessageLoop& loop = MessageLoop::Instance();
    if (rect == nullptr || !loop.Exists(window)) {
        return FALSE;
    }
    const SIZE client = loop.ClientSize(window);
    *rect = RECT{0, 0, client.cx, client.cy};
    return TRUE;
}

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
    // A loop already waiting has its delay worked out from the older timers; the wake makes it
    // reckon with this one.
    if (ShellBackend::Installed()) {
        ShellBackend::Current().Wake();
    }
    return id;
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    // No wake is needed: a wait set for the removed timer at worst ends with nothing due.
    return MessageLoop::Instance().KillTimer(window, id) ? TRUE : FALSE;
}

// Unlike the posting calls, this one needs an installed backend, since Current() asserts it.
BOOL GetCursorPos(LPPOINT point)
{
    if (point == nullptr) {
        return FALSE;
    }
    *point = ShellBackend::Current().CursorPos();
    return TRUE;
}
