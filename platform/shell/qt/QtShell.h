#pragma once
// The shell backend of the desktop: the message loop as a Qt event loop, the
// tray icon as a QSystemTrayIcon with its balloon, popups as QMenu. A
// QApplication must exist for as long as this backend does.

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <map>
#include <memory>
#include <utility>

#include "platform/shell/ShellBackend.h"

class QSystemTrayIcon;

namespace pistevo::shell {

class QtShell final : public QObject, public ShellBackend {
public:
    // Installed for as long as it lives.
    QtShell();
    ~QtShell() override;

    void RunModalLoop(MessageLoop& loop, const std::function<bool()>& ended) override;
    void Wake() override;
    BOOL NotifyIcon(DWORD message, const NOTIFYICONDATAW& data) override;
    void TrackPopupMenu(const Menu& popup, POINT at, HWND owner) override;
    POINT CursorPos() override;

private:
    using IconKey = std::pair<HWND, UINT>;

    void Pump();
    void ArmTimer();
    BOOL AddIcon(const NOTIFYICONDATAW& data);
    BOOL ModifyIcon(const NOTIFYICONDATAW& data);

    ShellBackend* previous = nullptr;
    // The loop being run, its end test and its Qt loop; null between runs.
    MessageLoop* loop = nullptr;
    const std::function<bool()>* ended = nullptr;
    QEventLoop* eventLoop = nullptr;
    QTimer timer;
    std::map<IconKey, std::unique_ptr<QSystemTrayIcon>> icons;
};

}  // namespace pistevo::shell
