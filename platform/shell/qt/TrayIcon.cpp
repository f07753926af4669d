#include "platform/shell/qt/TrayIcon.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>

#include "platform/shell/qt/IconImage.h"
#include "platform/shell/qt/QtMenu.h"
#include "platform/shell/qt/StatusNotifierWatch.h"
#include "platform/shell/qt/WideString.h"

namespace pistevo::shell {

namespace {

bool OnX11()
{
    return QGuiApplication::platformName() == QStringLiteral("xcb");
}

// Qt makes a StatusNotifierItem where the platform is not X11 (there is no
// other kind there) or where a host has registered with the bus's watcher,
// and decides that once, when the first icon is made; this asks the same
// question at the same moment and keeps the answer as well.
bool MadeAsStatusNotifierItem()
{
    static const bool statusNotifierItems = !OnX11() || StatusNotifierWatch::HostRegistered();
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
    noteTimer.setSingleShot(true);
    connect(&noteTimer, &QTimer::timeout, this, [this] {
        note.clear();
        ShowTip();
    });
    Modify(data);
    if (popup != nullptr) {
        SetMenu(*popup);
    }
    if (statusNotifier) {
        hosts = std::make_unique<StatusNotifierWatch>([this] { OnHostAppeared(); });
    }
    if (OnX11() || StatusNotifierWatch::HostRegistered()) {
        Create();
    }
    if (!statusNotifier) {
        qApp->installEventFilter(this);
    }
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::Create()
{
    icon = std::make_unique<QSystemTrayIcon>();
    connect(icon.get(), &QSystemTrayIcon::activated, this, &TrayIcon::OnActivated);
    icon->setIcon(picture);
    ShowTip();
    if (menu) {
        icon->setContextMenu(menu.get());
    }
    // A StatusNotifierItem registers, and exports its menu, at show().
    icon->show();
}

void TrayIcon::OnHostAppeared()
{
    if (!icon) {
        Create();
        return;
    }
    // Hiding takes the item off the bus, showing puts it back on and
    // registers it with the watcher there is now.
    icon->hide();
    icon->show();
}

void TrayIcon::Modify(const NOTIFYICONDATAW& data)
{
    if ((data.uFlags & NIF_ICON) != 0) {
        image = IconImage(data.hIcon);
        picture = QIcon(QPixmap::fromImage(image));
        if (icon) {
            icon->setIcon(picture);
        }
    }
    if ((data.uFlags & NIF_TIP) != 0) {
        tip = WideString(data.szTip, std::size(data.szTip));
        ShowTip();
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
    if (icon) {
        icon->setContextMenu(items.get());
    }
    menu = std::move(items);
}

void TrayIcon::ShowBalloon(const QString& title, const QString& text, QSystemTrayIcon::MessageIcon kind, int timeout)
{
    if (icon) {
        icon->showMessage(title, text, kind, timeout);
    }
}

void TrayIcon::ShowInTip(const QString& title, const QString& text, int timeout)
{
    note = title + QLatin1Char('\n') + text;
    noteTimer.start(timeout);
    ShowTip();
}

void TrayIcon::ShowTip()
{
    if (icon) {
        icon->setToolTip(note.isEmpty() ? tip : note);
    }
}

bool TrayIcon::Docked() const
{
    return icon && QSystemTrayIcon::isSystemTrayAvailable();
}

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
