#pragma once
// The applet's icon in the notification area: the icon with its tip (TrayTip),
// the menu of "About..." and "Exit" that the right button opens, and the
// balloon that "About..." shows with the credits. The icon's messages go to
// the controller's window, which hands the tray's callback to OnTrayNotify and
// "About..." to OnAbout. User-interface thread only.

#include <cstdint>
#include <vector>

#include "applet/desktop/TrayTip.h"
#include "data/AirbaseInfo.h"
#include "platform/shell/CMenu.h"
#include "platform/win32.h"

class AppletTrayIcon {
public:
    // Resources: the icon and the menu, and the menu's commands.
    static constexpr UINT kIconId = 128;
    static constexpr UINT kMenuId = 148;
    static constexpr UINT kAboutCommand = 57664;
    static constexpr UINT kExitCommand = 57665;

    // `callbackMessage` is what the window gets for the icon's mouse events.
    AppletTrayIcon(HINSTANCE resources, UINT callbackMessage);

    // Puts the icon into the tray (NotifyTrayIcon with NIM_ADD), its
    // messages and its menu's commands going to `window`.
    void Add(HWND window);
    // Fills the icon's data whole and sends it with `message` (NIM_ADD,
    // NIM_DELETE); the shell's result.
    BOOL NotifyTrayIcon(DWORD message);
    // The tip says where the list is and whether an LCD answers; it is sent
    // when that changes, not every time it is asked.
    void UpdateTrayTip(uint32_t index, const std::vector<AirbaseInfo>& airbases, bool lcdFound);
    // Whether the tip says that the airfields file is not watched; told at
    // the next UpdateTrayTip.
    void SetUnwatched(bool unwatched) { m_trayTip.SetUnwatched(unwatched); }
    // The window's callback message: the right button's release opens the
    // menu (1), anything else is passed over (0); the icon id is not looked
    // at, there being one icon.
    LRESULT OnTrayNotify(WPARAM iconId, LPARAM mouseMessage);
    // "About...": the credits in a balloon.
    void OnAbout();

private:
    void HandTrayMenuToTray();
    void ShowTrayMenu();

    HINSTANCE m_resources;
    UINT m_callbackMessage;
    HWND m_window = nullptr;
    CMenu m_trayMenu;
    NOTIFYICONDATAW m_trayIconData{};
    TrayTip m_trayTip;
};
