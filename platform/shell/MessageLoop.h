#pragma once
// The message queue of the user-interface thread: the windows that exist, the
// messages posted to them, their timers on the tick clock, and the quit
// request. It decides nothing about waiting: the installed backend
// (ShellBackend) waits for the next message or timer its own way and asks this
// loop to dispatch.

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/shell/WindowTarget.h"
#include "platform/win32/types.h"

namespace pistevo::shell {

class MessageLoop {
public:
    static MessageLoop& Instance();

    HWND CreateWindow(WindowTarget* target);
    // Forgets the window with its timers and the messages posted to it.
    void DestroyWindow(HWND window);
    bool Exists(HWND window) const;
    LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // Any thread. False for a window that does not exist.
    bool Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Any thread. The request stays until ClearQuit, so that every loop up to
    // the outermost one ends.
    void PostQuit(int exitCode);
    bool QuitRequested() const;
    int QuitCode() const;
    void ClearQuit();

    bool SetVisible(HWND window, bool visible);  // the previous visibility
    bool IsVisible(HWND window) const;
    bool SetIconic(HWND window, bool iconic);
    bool IsIconic(HWND window) const;
    bool SetClientSize(HWND window, SIZE size);
    SIZE ClientSize(HWND window) const;  // 0 by 0 for a window that does not exist

    bool SetTimer(HWND window, UINT_PTR id, UINT elapse);
    bool KillTimer(HWND window, UINT_PTR id);
    // Milliseconds until the next timer falls due (0 when one is due), or
    // nothing when no timer runs.
    std::optional<DWORD> NextTimerDelay() const;

    // Dispatches the oldest posted message; false when there was none.
    bool DispatchOnePosted();
    // Sends WM_TIMER for every timer that is due; each comes once however
    // many periods it missed.
    void DispatchDueTimers();

private:
    struct Posted {
        HWND window;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    struct Timer {
        UINT elapse;
        DWORD due;
    };
    struct Window {
        WindowTarget* target;
        bool visible = false;
        bool iconic = false;
        SIZE client{0, 0};
    };
    using TimerKey = std::pair<HWND, UINT_PTR>;

    // The first beat of the timer after `now`, which is at or after its due.
    static DWORD NextBeat(const Timer& timer, DWORD now);
    WindowTarget* TargetOf(HWND window) const;
    // The window's record, null for none; the caller holds the lock.
    Window* Find(HWND window);
    const Window* Find(HWND window) const;
    bool HasTimer(const TimerKey& key) const;

    // Posting may come from any thread; everything else is the
    // user-interface thread's, but one lock keeps the rules simple.
    mutable std::recursive_mutex lock;
    std::map<HWND, Window> windows;
    std::deque<Posted> posted;
    std::map<TimerKey, Timer> timers;
    uintptr_t nextWindow = 0x10000;
    bool quitRequested = false;
    int quitCode = 0;
};

}  // namespace pistevo::shell
