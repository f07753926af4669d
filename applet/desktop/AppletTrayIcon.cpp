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
static_assert(std::size(kCredits) <= 256, "the balloon holds 255 characters");
constexpr UINT kBalloonTimeout = 20000;

}  // namespace

AppletTrayIcon::AppletTrayIcon(HINSTANCE resources, UINT callbackMessage)
    : resources(resources), callbackMessage(callbackMessage)
{
}

void AppletTrayIcon::Add(HWND target)
{
    window = target;
    HandMenuToTray();
    Notify(NIM_ADD);
}

void AppletTrayIcon::Remove() { Notify(NIM_DELETE); }

BOOL AppletTrayIcon::Notify(DWORD message)
{
    // Filled whole every time, so that the delete after a balloon (which
    // sent NIF_INFO alone) carries the icon's full data again.
    data.cbSize = NOTIFYICONDATAW_V3_SIZE;
    data.hWnd = window;
    data.uID = kIconId;
    data.uCallbackMessage = callbackMessage;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.hIcon = LoadIconW(resources, MAKEINTRESOURCEW(kIconId));
    WideText::CopyBounded(data.szTip, std::size(data.szTip), tip.Text());
    return Shell_NotifyIconW(message, &data);
}

void AppletTrayIcon::UpdateTip(uint32_t index, const std::vector<AirbaseInfo>& airbases, bool lcdFound)
{
    if (!tip.Update(index, airbases, lcdFound)) {
        return;
    }
    data.uFlags = NIF_TIP;
    WideText::CopyBounded(data.szTip, std::size(data.szTip), tip.Text());
    Shell_NotifyIconW(NIM_MODIFY, &data);
}

void AppletTrayIcon::HandMenuToTray()
{
    // Trays that draw an icon's menu themselves read it when the icon is
    // added; the others send the right button's release to OnNotify.
    menu.LoadMenu(resources, kMenuId);
    HMENU popup = menu.GetSubMenu(0);
    if (popup != nullptr) {
        Shell_NotifyIconMenu(window, kIconId, popup);
    }
}

LRESULT AppletTrayIcon::OnNotify(LPARAM mouseMessage)
{
    if (mouseMessage != WM_RBUTTONUP) {
        return 0;
    }
    ShowMenu();
    return 1;
}

void AppletTrayIcon::ShowMenu()
{
    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    SetForegroundWindow(window);
    // Loaded anew each time; the holder destroys the one of the last time.
    menu.LoadMenu(resources, kMenuId);
    HMENU popup = menu.GetSubMenu(0);
    if (popup != nullptr) {
        TrackPopupMenu(popup, TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, window, nullptr);
    }
}

void AppletTrayIcon::ShowAbout()
{
    data.uFlags = NIF_INFO;
    WideText::CopyBounded(data.szInfoTitle, std::size(data.szInfoTitle), kBalloonTitle);
    WideText::CopyBounded(data.szInfo, std::size(data.szInfo), kCredits);
    data.uTimeout = kBalloonTimeout;
    data.dwInfoFlags = NIIF_INFO;
    Shell_NotifyIconW(NIM_MODIFY, &data);
}
