#pragma once
// What differs between a desktop and a test: how the message loop waits, and
// how the tray icon, its menu and the cursor reach the user. One backend is
// installed at a time (the Qt one in the applet, a recording one in tests);
// the shell's calls go through it.

#include <functional>
#include <string>

#include "platform/shell/Menu.h"
#include "platform/shell/MessageLoop.h"
#include "platform/win32/shell.h"

namespace pistevo::shell {

class ShellBackend {
public:
    virtual ~ShellBackend() = default;

    // Waits for posted messages and due timers and dispatches them through
    // `loop` until `ended` holds or a quit is requested. Checked after every
    // dispatch.
    virtual void RunModalLoop(MessageLoop& loop, const std::function<bool()>& ended) = 0;
    // Something was posted, perhaps from another thread, or a timer changed.
    virtual void Wake() = 0;

    // The tray icon's add, modify and delete, with cbSize already checked.
    virtual BOOL NotifyIcon(DWORD message, const NOTIFYICONDATAW& data) = 0;
    // The popup that a tray which draws menus itself shows for the icon
    // (window, id); a chosen item is posted to `window` as WM_COMMAND.
    virtual BOOL NotifyIconMenu(HWND window, UINT id, const Menu& popup) = 0;
    // Shows the popup; a chosen item is posted to `owner` as WM_COMMAND.
    virtual void TrackPopupMenu(const Menu& popup, POINT at, HWND owner) = 0;
    // A critical notice of the desktop's, outside the tray. For a run that is
    // about to end (`runEnds`) it returns once the desktop has it; else at
    // once, the notice going out while the loop runs.
    virtual BOOL NotifyCritical(const std::u16string& title, const std::u16string& text, HICON icon, bool runEnds) = 0;
    // A critical notice of a lasting state, in place of the one of the same
    // topic before; and that notice taken away. Both return at once.
    virtual BOOL NotifyStanding(UINT topic, const std::u16string& title, const std::u16string& text, HICON icon) = 0;
    virtual BOOL CloseStanding(UINT topic) = 0;
    virtual POINT CursorPos() = 0;

    // The installed backend; asserts that there is one.
    static ShellBackend& Current();
    static bool Installed();

protected:
    // Makes `backend` current; the previous one is returned (null for none).
    static ShellBackend* Install(ShellBackend* backend);
};

}  // namespace pistevo::shell
