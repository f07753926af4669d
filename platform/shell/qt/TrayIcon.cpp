#include "platform/shell/qt/TrayIcon.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>

#include "platform/shell/qt/IconImage.h"
#include "platform/shell/qt/QtMenu.h"
#include "platform/shell/qt/WideString.h"

namespace pistevo::shell {

namespace {

// Qt makes a StatusNotifierItem where the platform is not X11 (there is no
// other kind there) or where a host has registered with the bus's watcher,
// and decides that once, when the first icon is made; this asks the same
// question at the same moment and keeps the answer as well.
bool StatusNotifierHostRegistered()
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        return true;
    }
    const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
    QDBusInterface host(watcher, QStringLiteral("/StatusNotifierWatcher"), watcher, QDBusConnection::sessionBus());
    return host.isValid() && host.property("IsStatusNotifierHostRegistered").toBool();
}

bool MadeAsStatusNotifierItem()
{
    static const bool statusNotifierItems = StatusNotifierHostRegistered();
    return statusNotifierItems;
}

UINT MouseMessageOf(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Context:
        return WM_RBUTTONUP;
    case QSystemTrayIcon::DoubleClick:
        return WM_LBUTTONDBLCLK;
    case QSystemTrayIcon::MiddleClick:
        return WM_MBUTTONUP;
    default:
        return WM_LBUTTONUP;
    }
}

}  // namespace

TrayIcon::TrayIcon(const NOTIFYICONDATAW& data, const Menu* popup)
    : window(data.hWnd),
      id(data.uID),
      callbackMessage(data.uCallbackMessage),
      reportsMouse((data.uFlags & NIF_MESSAGE) != 0),
      statusNotifier(MadeAsStatusNotifierItem())
{
    connect(&icon, &QSystemTrayIcon::activated, this, &TrayIcon::OnActivated);
    Modify(data);
    if (popup != nullptr) {
        SetMenu(*popup);
    }
    // A StatusNotifierItem exports its menu when it registers, at show().
    icon.show();
    if (!statusNotifier) {
        qApp->installEventFilter(this);
    }
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::Modify(const NOTIFYICONDATAW& data)
{
    if ((data.uFlags & NIF_ICON) != 0) {
        image = IconImage(data.hIcon);
        icon.setIcon(QIcon(QPixmap::fromImage(image)));
    }
    if ((data.uFlags & NIF_TIP) != 0) {
        icon.setToolTip(WideString(data.szTip, std::size(data.szTip)));
    }
}

void TrayIcon::SetMenu(const Menu& popup)
{
    // On an XEmbed tray Qt would open a context menu on the press; the
    // applet opens its own on the release.
    if (!statusNotifier) {
        return;
    }
    auto items = std::make_unique<QMenu>();
    AddMenuItems(*items, popup);
    const HWND owner = window;
    connect(items.get(), &QMenu::triggered, this, [owner](const QAction* chosen) {
        if (chosen->data().isValid()) {
            PostMessageW(owner, WM_COMMAND, chosen->data().toUInt(), 0);
        }
    });
    icon.setContextMenu(items.get());
    menu = std::move(items);
}

void TrayIcon::ShowBalloon(const QString& title, const QString& text, QSystemTrayIcon::MessageIcon kind, int timeout)
{
    icon.showMessage(title, text, kind, timeout);
}

bool TrayIcon::TrayRunning() { return QSystemTrayIcon::isSystemTrayAvailable(); }

void TrayIcon::OnActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::Context && !statusNotifier) {
        Post(WM_RBUTTONDOWN);
        awaitingRelease = true;
        return;
    }
    Post(MouseMessageOf(reason));
}

bool TrayIcon::eventFilter(QObject* watched, QEvent* event)
{
    // The release of a press on the docked window goes to that window (the
    // press grabbed the pointer), wherever the pointer is by then.
    if (awaitingRelease && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        awaitingRelease = false;
        Post(WM_RBUTTONUP);
    }
    return QObject::eventFilter(watched, event);
}

void TrayIcon::Post(UINT mouseMessage) const
{
    if (reportsMouse) {
        PostMessageW(window, callbackMessage, id, static_cast<LPARAM>(mouseMessage));
    }
}

}  // namespace pistevo::shell
