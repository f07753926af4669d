#include "platform/shell/qt/QtShell.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScopedValueRollback>
#include <QSystemTrayIcon>
#include <QThread>

#include <ostream>

#include "platform/shell/qt/IconImage.h"
#include "platform/shell/qt/QtMenu.h"
#include "platform/shell/qt/TrayIcon.h"
#include "platform/shell/qt/WideString.h"

namespace pistevo::shell {

namespace {

// Qt's platforms for a desktop; the others (offscreen, minimal) have no tray
// and never will.
bool PlatformHasTrays()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QStringLiteral("xcb") || platform.startsWith(QStringLiteral("wayland"));
}

QSystemTrayIcon::MessageIcon BalloonIconOf(DWORD infoFlags)
{
    // The low four bits hold the icon kind; the bits above are option flags and must not affect
    // the match.
    switch (infoFlags & 0x0F) {
    case NIIF_INFO:
        return QSystemTrayIcon::Information;
    case NIIF_WARNING:
        return QSystemTrayIcon::Warning;
    case NIIF_ERROR:
        return QSystemTrayIcon::Critical;
    default:
        return QSystemTrayIcon::NoIcon;
    }
}

DesktopNotifications::Urgency UrgencyOf(DWORD infoFlags)
{
    return (infoFlags & 0x0F) == NIIF_ERROR ? DesktopNotifications::Urgency::Critical
                                            : DesktopNotifications::Urgency::Normal;
}

}  // namespace

QtShell::QtShell(std::ostream& messageStream) : messages(messageStream)
{
    previous = Install(this);
    // It repeats: the loop's timers keep their beat, so a periodic tick finds
    // the timer already set for the next one (see ArmTimer).
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, this, [this] {
        if (loop != nullptr) {
            const QScopedValueRollback inDispatch(dispatching, true);
            loop->DispatchDueTimers();
            Pump();
        }
    });
}

QtShell::~QtShell()
{
    icons.clear();
    // Gives back the backend that was current before, so backends must be destroyed in the reverse
    // order of their making.
    Install(previous);
}

void QtShell::RunModalLoop(MessageLoop& messageLoop, const std::function<bool()>& modalEnded)
{
    // A nested run (a dialog inside a dialog) takes over and gives back.
    auto* outerLoop = std::exchange(loop, &messageLoop);
    // Until it ends, what the loop's own dispatch posts is Qt's to wake for.
    const QScopedValueRollback outsideDispatch(dispatching, false);
    auto* outerEnded = std::exchange(ended, &modalEnded);
    QEventLoop qtLoop;
    auto* outerEventLoop = std::exchange(eventLoop, &qtLoop);
    Pump();
    if (!modalEnded() && !messageLoop.QuitRequested()) {
        qtLoop.exec();
    }
    loop = outerLoop;
    ended = outerEnded;
    eventLoop = outerEventLoop;
    if (loop != nullptr) {
        ArmTimer();
    } else {
        timer.stop();
    }
}

void QtShell::Pump()
{
    if (loop == nullptr) {
        return;
    }
    const QScopedValueRollback inDispatch(dispatching, true);
    while (!(*ended)() && loop->DispatchOnePosted()) {
    }
    if ((*ended)() || loop->QuitRequested()) {
        timer.stop();
        eventLoop->quit();
        return;
    }
    ArmTimer();
}

void QtShell::ArmTimer()
{
    const auto delay = loop->NextTimerDelay();
    if (!delay) {
        timer.stop();
        return;
    }
    // Setting the timer again costs more than the tick's own work: one that
    // comes when the next timer is due (within the millisecond the loop's
    // clock cannot tell) is left running. It must not come before: the loop
    // would find nothing due and need a wake-up more.
    const int next = static_cast<int>(*delay);
    const int remaining = timer.isActive() ? timer.remainingTime() : -1;
    if (remaining < next || remaining > next + 1) {
        timer.start(next);
    }
}

void QtShell::Wake()
{
    // A timer set or a message posted by the loop's own dispatch is seen by
    // the Pump that ends it: a wake-up would cost a round through Qt's loop
    // (a write, a poll and a read) for nothing.
    if (QThread::currentThread() == thread() && dispatching) {
        return;
    }
    // Any thread may post: the pump runs on the user-interface thread.
    QMetaObject::invokeMethod(
        this, [this] { Pump(); }, Qt::QueuedConnection);
}

BOOL QtShell::NotifyIcon(DWORD message, const NOTIFYICONDATAW& data)
{
    switch (message) {
    case NIM_ADD:
        return AddIcon(data);
    case NIM_MODIFY:
        return ModifyIcon(data);
    default:
        // Any message other than add and modify removes the icon, and the result is FALSE if there
        // was none. The menu stays in `menus` for a later add.
        return icons.erase({data.hWnd, data.uID}) > 0 ? TRUE : FALSE;
    }
}

BOOL QtShell::AddIcon(const NOTIFYICONDATAW& data)
{
    const IconKey key{data.hWnd, data.uID};
    if (!PlatformHasTrays() || icons.contains(key)) {
        return FALSE;
    }
    // Made whatever the tray's state: Qt docks it once a tray starts.
    const auto menu = menus.find(key);
    icons[key] = std::make_unique<TrayIcon>(data, menu == menus.end() ? nullptr : &menu->second);
    if (!toldNoTray && !icons[key]->Docked()) {
        toldNoTray = true;
        messages << "pistevo: no system tray yet; the icon appears when one starts\n" << std::flush;
    }
    return TRUE;
}

BOOL QtShell::ModifyIcon(const NOTIFYICONDATAW& data)
{
    const auto found = icons.find({data.hWnd, data.uID});
    if (found == icons.end()) {
        return FALSE;
    }
    found->second->Modify(data);
    // The balloon comes after Modify, so that a picture sent in the same call is the one the
    // notice shows.
    if ((data.uFlags & NIF_INFO) != 0) {
        ShowBalloon(*found->second, data);
    }
    return TRUE;
}

void QtShell::ShowBalloon(TrayIcon& icon, const NOTIFYICONDATAW& data)
{
    const QString title = WideString(data.szInfoTitle, std::size(data.szInfoTitle));
    const QString text = WideString(data.szInfo, std::size(data.szInfo));
    if (DesktopNotifications::Available()) {
        notifications.Replace(
            {title, text, icon.Image(), UrgencyOf(data.dwInfoFlags), static_cast<int>(data.uTimeout)});
        return;
    }
    // A StatusNotifierItem host turns the tray's own balloon into a desktop
    // notice too, which no one shows here: the text goes into the tip.
    if (icon.OnStatusNotifierHost()) {
        if (!toldNoNotices) {
            toldNoNotices = true;
            messages << "pistevo: the desktop shows no notifications; notices show in the tray icon's tip\n"
                     << std::flush;
        }
        icon.ShowInTip(title, text, static_cast<int>(data.uTimeout));
        return;
    }
    icon.ShowBalloon(title, text, BalloonIconOf(data.dwInfoFlags), static_cast<int>(data.uTimeout));
}

BOOL QtShell::NotifyIconMenu(HWND window, UINT id, const Menu& popup)
{
    const IconKey key{window, id};
    // Stored even when the icon exists, so that one deleted and added again gets its latest menu.
    menus.insert_or_assign(key, popup);
    const auto found = icons.find(key);
    if (found != icons.end()) {
        found->second->SetMenu(popup);
    }
    return TRUE;
}

void QtShell::TrackPopupMenu(const Menu& popup, POINT at, HWND owner)
{
    QMenu menu;
    AddMenuItems(menu, popup);
    // exec() blocks in Qt's own event loop until the menu closes, and returns null when it is
    // dismissed without a choice.
    const QAction* chosen = menu.exec(QPoint(at.x, at.y));
    if (chosen != nullptr && chosen->data().isValid()) {
        // Posted rather than sent, so the command is handled by the pump after this local menu is
        // gone.
        PostMessageW(owner, WM_COMMAND, chosen->data().toUInt(), 0);
    }
}

POINT QtShell::CursorPos()
{
    const QPoint position = QCursor::pos();
    return POINT{position.x(), position.y()};
}

BOOL QtShell::NotifyCritical(const std::u16string& title, const std::u16string& text, HICON icon, bool runEnds)
{
    if (!DesktopNotifications::Available()) {
        return FALSE;
    }
    const DesktopNotifications::Notice notice{QString::fromStdU16String(title), QString::fromStdU16String(text),
                                              IconImage(icon), DesktopNotifications::Urgency::Critical, -1};
    // A run about to end has no event loop left to carry an asynchronous send. Only this branch
    // reports whether the server took the notice; the other returns TRUE once it is under way.
    if (runEnds) {
        return notifications.ShowNow(notice) ? TRUE : FALSE;
    }
    notifications.Show(notice);
    return TRUE;
}

BOOL QtShell::NotifyStanding(UINT topic, const std::u16string& title, const std::u16string& text, HICON icon)
{
    if (!DesktopNotifications::Available()) {
        return FALSE;
    }
    auto& notices = standing[topic];
    if (!notices) {
        notices = std::make_unique<DesktopNotifications>();
    }
    notices->Replace({QString::fromStdU16String(title), QString::fromStdU16String(text), IconImage(icon),
                      DesktopNotifications::Urgency::Critical, -1});
    return TRUE;
}

BOOL QtShell::CloseStanding(UINT topic)
{
    const auto found = standing.find(topic);
    if (found == standing.end()) {
        return FALSE;
    }
    found->second->Close();
    return TRUE;
}

}  // namespace pistevo::shell
