#pragma once
// Win32 subset: the user-interface shell. Windows and their messages, the one
// message loop of the user-interface thread, timers, popup menus, the
// notification-area (tray) icon with its balloon, the cursor position, and the
// named mutex that tells instances apart.
//
// A window here is a message target that no desktop ever shows: the applet's
// only visible parts are the tray icon, its menu and its balloon, which the
// installed shell backend (platform/shell/ShellBackend.h) shows. What a
// window paints goes to a picture of its client area that only the program
// itself (its tests) can look at.

#include "platform/win32/types.h"

// ---- Messages ------------------------------------------------------------

constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ICONERASEBKGND = 0x0027;
constexpr UINT WM_QUERYDRAGICON = 0x0037;
constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
constexpr UINT WM_GETICON = 0x007F;
constexpr UINT WM_SETICON = 0x0080;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_USER = 0x0400;

// Dialog results.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

constexpr WORD LOWORD(WPARAM value)
{
    return static_cast<WORD>(value & 0xFFFF);
}

// Posts to the window's queue; any thread may post. FALSE for a window that
// does not exist.
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the window's handler at once, on the calling (user-interface) thread.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Asks the running message loop to end; the modal loop ends at its next message.
void PostQuitMessage(int exitCode);

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

// WM_SETICON and WM_GETICON: which of the window's two icons.
constexpr WPARAM ICON_SMALL = 0;
constexpr WPARAM ICON_BIG = 1;

constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;

// The pending change that WM_WINDOWPOSCHANGING hands the window (lParam);
// what the handler leaves in it is what happens.
struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};

// Every change goes through WM_WINDOWPOSCHANGING first, so a window can keep
// itself hidden by clearing SWP_SHOWWINDOW. SW_MINIMIZE and SW_SHOWMINIMIZED
// make the window minimised, SW_RESTORE and SW_SHOWNORMAL take that back. The
// previous visibility, as on Windows.
BOOL ShowWindow(HWND window, int command);
BOOL IsWindowVisible(HWND window);
BOOL IsIconic(HWND window);
// Places the window; its client area is the whole window (no frame here).
// Through WM_WINDOWPOSCHANGING like ShowWindow; `repaint` sends WM_PAINT.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL GetClientRect(HWND window, LPRECT rect);
BOOL SetForegroundWindow(HWND window);

// ---- Painting ------------------------------------------------------------

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

// Sends WM_PAINT (the whole client area is always to be painted).
BOOL UpdateWindow(HWND window);
// A device context on the picture of the window's client area, a 32-bit DIB
// of the client's size; null for a window that does not exist.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
// The icon size is Windows' standard 32 by 32; other metrics are 0.
int GetSystemMetrics(int index);
// DrawIconEx at the SM_CXICON by SM_CYICON size.
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);

// ---- Timers --------------------------------------------------------------

using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// A timer of the window: WM_TIMER with the id every `elapse` milliseconds on
// the tick clock, while the message loop runs. Setting an id again restarts
// it. Ticks that fall due while the loop is busy arrive as one. Timer
// procedures are not supported: `procedure` must be null. 0 for a window that
// does not exist.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure);
BOOL KillTimer(HWND window, UINT_PTR id);

// ---- Cursor --------------------------------------------------------------

BOOL GetCursorPos(LPPOINT point);

// ---- Menus ---------------------------------------------------------------

constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;

// A menu resource (RT_MENU) is a small text in the resource-script manner:
//   POPUP "Title"
//     MENUITEM "Text", 57664
//     MENUITEM SEPARATOR
//   END
// Null, with ERROR_RESOURCE_DATA_NOT_FOUND or ERROR_INVALID_DATA, when the
// resource is missing or malformed.
HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name);
// The popup at the position, owned by its menu; null when the item is none.
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);
// The command of the item; 0 for a separator, (UINT)-1 for a popup.
UINT GetMenuItemID(HMENU menu, int position);
// Copies the item's text (at most capacity - 1 characters and a terminator);
// the text's length, or 0.
int GetMenuStringW(HMENU menu, UINT position, LPWSTR text, int capacity, UINT flags);
// Shows the popup at (x, y); the chosen item arrives later at the owner as
// WM_COMMAND with its command. Only the alignment and button flags above are
// accepted.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* exclude);
// Destroys a menu that LoadMenuW returned, with its popups.
BOOL DestroyMenu(HMENU menu);

// ---- Notification area ---------------------------------------------------

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};

constexpr DWORD NIM_ADD = 0;
constexpr DWORD NIM_MODIFY = 1;
constexpr DWORD NIM_DELETE = 2;

constexpr UINT NIF_MESSAGE = 0x01;
constexpr UINT NIF_ICON = 0x02;
constexpr UINT NIF_TIP = 0x04;
constexpr UINT NIF_INFO = 0x10;

constexpr DWORD NIIF_NONE = 0;
constexpr DWORD NIIF_INFO = 1;
constexpr DWORD NIIF_WARNING = 2;
constexpr DWORD NIIF_ERROR = 3;

struct NOTIFYICONDATAW {
    DWORD cbSize;
    HWND hWnd;
    UINT uID;
    UINT uFlags;
    UINT uCallbackMessage;
    HICON hIcon;
    WCHAR szTip[128];
    DWORD dwState;
    DWORD dwStateMask;
    WCHAR szInfo[256];
    UINT uTimeout;
    WCHAR szInfoTitle[64];
    DWORD dwInfoFlags;
    GUID guidItem;
    HICON hBalloonIcon;
};
using PNOTIFYICONDATAW = NOTIFYICONDATAW*;

// The size of the layout that ends with guidItem, without hBalloonIcon. With
// pointers of this platform's width it is 968 bytes (952 where pointers are 32
// bits wide); it is the smallest cbSize that Shell_NotifyIconW accepts.
constexpr DWORD NOTIFYICONDATAW_V3_SIZE = offsetof(NOTIFYICONDATAW, hBalloonIcon);

// Adds, modifies (tip, icon, balloon) or deletes the icon (hWnd, uID). Mouse
// activity over it arrives at hWnd as uCallbackMessage with wParam uID and
// lParam the mouse message (WM_RBUTTONUP for the release of the right button).
// FALSE when there is no notification area, the icon is unknown (modify,
// delete) or already there (add), or cbSize is too small.
BOOL Shell_NotifyIconW(DWORD message, PNOTIFYICONDATAW data);

// This platform's own: the popup (a menu from LoadMenuW or one of its
// popups, copied) for the icon (window, id) on trays that draw an icon's menu
// themselves, as StatusNotifierItem hosts do; a chosen item arrives at the
// window as WM_COMMAND, as from TrackPopupMenu. Such a tray reads the menu
// when the icon is added: it is given before NIM_ADD. Trays that leave the
// menu to the applet (XEmbed) send the right button's release to the icon's
// window instead, where the applet calls TrackPopupMenu. FALSE for a window
// that does not exist or a null menu.
BOOL Shell_NotifyIconMenu(HWND window, UINT id, HMENU popup);

// This platform's own: shows `text` under `title` (with `icon`, which may be
// null) as a critical notification of the desktop, apart from any tray icon.
// With `runEnds` (a run about to end with an error that the user must see)
// it returns once the desktop has taken it, a few seconds at most; without,
// at once, so that a running message loop never waits on the desktop: the
// notice goes out while the loop runs. FALSE where the desktop shows no
// notifications.
BOOL ShowCriticalNotification(LPCWSTR title, LPCWSTR text, HICON icon, BOOL runEnds);

// This platform's own: a critical notice of a state that lasts (a file that
// no longer loads), under `topic`. It stands in for the notice shown under
// the same topic before, so that one notice stands for the state however
// often it is told, and CloseStandingNotification takes it away once the
// state is over. Both return at once. FALSE where the desktop shows no
// notifications.
BOOL ShowStandingNotification(UINT topic, LPCWSTR title, LPCWSTR text, HICON icon);
BOOL CloseStandingNotification(UINT topic);

// ---- Named mutex ---------------------------------------------------------

constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_DATA = 13;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_RESOURCE_DATA_NOT_FOUND = 1812;

// A per-user mutex that tells processes apart: a lock file named after the
// mutex in the user's runtime directory ($XDG_RUNTIME_DIR/pistevo, else
// /tmp/pistevo-UID, made 0700 and refused when another user owns it), held
// with flock. When another process holds it, the handle comes back unowned
// with ERROR_ALREADY_EXISTS; null with ERROR_ACCESS_DENIED when the directory
// or file cannot be used (platform/shell/NamedMutex.h tells why). The lock
// dies with the process, so a crash leaves no stale lock behind. Security
// attributes are not supported: `attributes` must be null.
HANDLE CreateMutexW(void* attributes, BOOL initialOwner, LPCWSTR name);
BOOL ReleaseMutex(HANDLE mutex);
