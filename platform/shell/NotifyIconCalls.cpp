// Shell_NotifyIconW and this platform's companions of it: each checks its
// arguments, then hands them to the backend.

#include <string>

#include "platform/shell/Menu.h"
#include "platform/shell/MessageLoop.h"
#include "platform/shell/ShellBackend.h"
#include "platform/win32/shell.h"

BOOL Shell_NotifyIconW(DWORD message, PNOTIFYICONDATAW data)
{
    // The size must cover at least the V3 layout. Of the messages, NIM_ADD, NIM_MODIFY and
    // NIM_DELETE pass, while later ones such as NIM_SETFOCUS are refused.
    if (data == nullptr || data->cbSize < NOTIFYICONDATAW_V3_SIZE || message > NIM_DELETE) {
        return FALSE;
    }
    return pistevo::shell::ShellBackend::Current().NotifyIcon(message, *data);
}

BOOL Shell_NotifyIconMenu(HWND window, UINT id, HMENU popup)
{
    if (popup == nullptr || !pistevo::shell::MessageLoop::Instance().Exists(window)) {
        return FALSE;
    }
    return pistevo::shell::ShellBackend::Current().NotifyIconMenu(window, id, *pistevo::shell::Menu::FromHandle(popup));
}

BOOL ShowCriticalNotification(LPCWSTR title, LPCWSTR text, HICON icon, BOOL runEnds)
{
    // Unlike the two calls above, this one tests Installed first, so it can be made before a
    // backend exists: it returns FALSE where Current would assert.
    if (title == nullptr || text == nullptr || !pistevo::shell::ShellBackend::Installed()) {
        return FALSE;
    }
    return pistevo::shell::ShellBackend::Current().NotifyCritical(title, text, icon, runEnds != FALSE);
}

BOOL ShowStandingNotification(UINT topic, LPCWSTR title, LPCWSTR text, HICON icon)
{
    if (title == nullptr || text == nullptr || !pistevo::shell::ShellBackend::Installed()) {
        return FALSE;
    }
    return pistevo::shell::ShellBackend::Current().NotifyStanding(topic, title, text, icon);
}

BOOL CloseStandingNotification(UINT topic)
{
    if (!pistevo::shell::ShellBackend::Installed()) {
        return FALSE;
    }
    return pistevo::shell::ShellBackend::Current().CloseStanding(topic);
}
