#pragma once
// The shell backend of the desktop: the message loop as a Qt event loop, the
// tray icons as QSystemTrayIcon (TrayIcon), popups as QMenu, and balloons and
// critical notices as desktop notifications where a notification server
// runs (else as the tray's own balloon). A QApplication must exist for as
// long as this backend does.

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <iosfwd>
#include <map>
#include <memory>
#include <utility>

#include "platform/shell/ShellBackend.h"
#include "platform/shell/qt/DesktopNotifications.h"

namespace pistevo::shell {

class TrayIcon;

class QtShell final : public QObject, public ShellBackend {
public:
    // Installed for as long as it lives. `messages` takes the one line that
    // says the desktop has no tray yet, and the one that says it shows no
    // notifications where a notice would have gone there.
    explicit QtShell(std::ostream& messages);
    ~QtShell() override;

    void RunModalLoop(MessageLoop& loop, const std::function<bool()>& ended) override;
    void Wake() override;
    BOOL NotifyIcon(DWORD message, const NOTIFYICONDATAW& data) override;
    BOOL NotifyIconMenu(HWND window, UINT id, const Menu& popup) override;
    void TrackPopupMenu(const Menu& popup, POINT at, HWND owner) override;
    POINT CursorPos() override;
    BOOL NotifyCritical(const std::u16string& title, const std::u16string& text, HICON icon, bool runEnds) override;
    BOOL NotifyStanding(UINT topic, const std::u16string& title, const std::u16string& text, HICON icon) override;
    BOOL CloseStanding(UINT topic) override;

private:
    using IconKey = std::pair<HWND, UINT>;

    void Pump();
    void ArmTimer();
    BOOL AddIcon(const NOTIFYICONDATAW& data);
    BOOL ModifyIcon(const NOTIFYICONDATAW& data);
    void ShowBalloon(TrayIcon& icon, const NOTIFYICONDATAW& data);

    std::ostream& messages;
    ShellBackend* previous = nullptr;
    // The loop being run, its end test and its Qt loop; null between runs.
    MessageLoop* loop = nullptr;
    const std::function<bool()>* ended = nullptr;
    QEventLoop* eventLoop = nullptr;
    QTimer timer;
    std::map<IconKey, std::unique_ptr<TrayIcon>> icons;
    // Menus handed over before their icons were added.
    std::map<IconKey, Menu> menus;
    DesktopNotifications notifications;
    // One for each topic of a lasting state.
    std::map<UINT, std::unique_ptr<DesktopNotifications>> standing;
    // While the loop's timers or posted messages are dispatched from Qt's
    // loop (user-interface thread only).
    bool dispatching = false;
    bool toldNoTray = false;
    bool toldNoNotices = false;
};

}  // namespace pistevo::shell
