/*
 * Keeps one icon in the notification area through a single data block that is reused for adding,
 * tip changes and balloons. The flags set before each call tell the shell which fields count, so
 * fields left from an earlier call do no harm. Add has to come first, because tip changes and
 * balloons rely on the window and icon id that NotifyTrayIcon filled in.
 */
#include "applet/desktop/AppletTrayIcon.h"

#include <iterator>

#include "applet/pages/WideText.h"

namespace {

constexpr char16_t kBalloonTitle[] = u"Orvane Pistevo for LCD Keyboards";
constexpr char16_t kCredits[] =
    u"Written by the Pistevo developers.\n"
    u"All rights reserved. Provided as is, without warranty of any kind.\n"
    u"Thanks to the pilots who tried it out and reported back.\n"
    u"Airfield data: the Airfields.xml file that you supply.";
// The 256 includes the terminating zero that std::size counts.
static_assert(std::size(kCredits) <= 256, "the balloon holds 255 characters");
constexpr UINT kBalloonTimeout = 20000;

}  // namespace

AppletTrayIcon::AppletTrayIcon(HINSTANCE resources, UINT callbackMessage)
    : m_resources(resources), m_callbackMessage(callbackMessage)
{
}

void AppletTrayIcon::Add(HWND window)
{
    // Stored before the two calls below, which both pass it to the shell.
    m_window = window;
    HandTrayMenuToTray();
    NotifyTrayIcon(NIM_ADD);
}

BOOL AppletTrayIcon::NotifyTrayIcon(DWORD message)
{
    // Filled whole every time, so that the delete after a balloon (which
    // sent NIF_INFO alone) carries the icon's full data again.
    m_trayIconData.cbSize = NOTIFYICONDATAW_V3_SIZE;
    m_trayIconData.hWnd = m_window;
    m_trayIconData.uID = kIconId;
    m_trayIconData.uCallbackMessage = m_callbackMessage;
    m_trayIconData.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    m_trayIconData.hIcon = LoadIconW(m_resources, MAKEINTRESOURCEW(kIconId));
    WideText::CopyBounded(m_trayIconData.szTip, std::size(m_trayIconData.szTip), m_trayTip.Text());
    return Shell_NotifyIconW(message, &m_trayIconData);
}

void AppletTrayIcon::UpdateTrayTip(uint32_t index, const std::vector<AirbaseInfo>& airbases, bool lcdFound)
{
    // Update rebuilds the text only on a change, so an unchanged tip costs no call to the shell.
    if (!m_trayTip.Update(index, airbases, lcdFound)) {
        return;
    }
    // Only the tip is marked as valid, which leaves the icon and callback message as they were.
    m_trayIconData.uFlags = NIF_TIP;
    WideText::CopyBounded(m_trayIconData.szTip, std::size(m_trayIconData.szTip), m_trayTip.Text());
    Shell_NotifyIconW(NIM_MODIFY, &m_trayIconData);
}

void AppletTrayIcon::HandTrayMenuToTray()
{
    // Trays that draw an icon's menu themselves read it when the icon is
    // added; the others send the right button's release to OnTrayNotify.
    m_trayMenu.LoadMenu(m_resources, kMenuId);
    HMENU popup = m_trayMenu.GetSubMenu(0);
    if (popup != nullptr) {
        Shell_NotifyIconMenu(m_window, kIconId, popup);
    }
}

LRESULT AppletTrayIcon::OnTrayNotify(WPARAM iconId, LPARAM mouseMessage)
{
    (void)iconId;
    if (mouseMessage != WM_RBUTTONUP) {
        return 0;
    }
    ShowTrayMenu();
    return 1;
}

void AppletTrayIcon::ShowTrayMenu()
{
    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    // Win32 needs the owner in the foreground, or the menu would stay open when the user clicks
    // elsewhere.
    SetForegroundWindow(m_window);
    // Loaded anew each time; the holder destroys the one of the last time.
    m_trayMenu.LoadMenu(m_resources, kMenuId);
    HMENU popup = m_trayMenu.GetSubMenu(0);
    if (popup != nullptr) {
        // Without TPM_RETURNCMD the choice is not returned here but arrives at the window as a
        // WM_COMMAND message.
        TrackPopupMenu(popup, TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, m_window, nullptr);
    }
}

void AppletTrayIcon::OnAbout()
{
    // Set alone, so that showing the balloon leaves the icon and its tip untouched.
    m_trayIconData.uFlags = NIF_INFO;
    WideText::CopyBounded(m_trayIconData.szInfoTitle, std::size(m_trayIconData.szInfoTitle), kBalloonTitle);
    WideText::CopyBounded(m_trayIconData.szInfo, std::size(m_trayIconData.szInfo), kCredits);
    m_trayIconData.uTimeout = kBalloonTimeout;
    m_trayIconData.dwInfoFlags = NIIF_INFO;
    Shell_NotifyIconW(NIM_MODIFY, &m_trayIconData);
}
