#pragma once
// The applet's icon in the notification area: the icon with its tip (TrayTip),
// the menu of "About..." and "Exit" that the right button opens, and the
// balloon that "About..." shows with the credits. The icon's messages go to
// one window, which hands the mouse's to OnNotify and the menu's commands to
// whoever handles them. User-interface thread only.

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

    // Puts the icon into the tray, its messages and its menu's commands
    // going to `window`.
    void Add(HWND window);
    void Remove();
    // The tip says where the list is and whether an LCD answers; it is sent
    // when that changes, not every time it is asked.
    void UpdateTip(uint32_t index, const std::vector<AirbaseInfo>& airbases, bool lcdFound);
    // Whether the tip says that the airfields file is not watched; told at
    // the next UpdateTip.
    void SetUnwatched(bool unwatched) { tip.SetUnwatched(unwatched); }
    // The window's callback message: the right button's release opens the
    // menu (1), anything else is passed over (0).
    LRESULT OnNotify(LPARAM mouseMessage);
    // "About...": the credits in a balloon.
    void ShowAbout();

private:
    BOOL Notify(DWORD message);
    void HandMenuToTray();
    void ShowMenu();

    HINSTANCE resources;
    UINT callbackMessage;
    HWND window = nullptr;
    CMenu menu;
    NOTIFYICONDATAW data{};
    TrayTip tip;
};
