#include "platform/shell/qt/QtShell.h"

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>

#include "platform/gdi/Icon.h"

namespace pistevo::shell {

namespace {

QString TextOf(const WCHAR* text, size_t capacity)
{
    size_t length = 0;
    while (length < capacity && text[length] != u'\0') {
        ++length;
    }
    return QString::fromUtf16(text, static_cast<qsizetype>(length));
}

QIcon IconOf(HICON handle)
{
    const gdi::Icon* icon = gdi::Icon::FromHandle(handle);
    if (icon == nullptr) {
        return {};
    }
    QImage image(icon->Width(), icon->Height(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < icon->Height(); ++y) {
        for (int x = 0; x < icon->Width(); ++x) {
            uint32_t color = icon->Color(x, y);
            if (!icon->HasAlpha()) {
                color = icon->Masked(x, y) ? 0 : (color | 0xFF000000u);
            }
            image.setPixel(x, y, color);
        }
    }
    return QIcon(QPixmap::fromImage(image));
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

QSystemTrayIcon::MessageIcon BalloonIconOf(DWORD infoFlags)
{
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

void AddItems(QMenu& menu, const Menu& items)
{
    for (const MenuItem& item : items.items) {
        const QString text = QString::fromStdU16String(item.text);
        if (item.separator) {
            menu.addSeparator();
        } else if (item.popup) {
            AddItems(*menu.addMenu(text), *item.popup);
        } else {
            menu.addAction(text)->setData(item.command);
        }
    }
}

}  // namespace

QtShell::QtShell()
{
    previous = Install(this);
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, this, [this] {
        if (loop != nullptr) {
            loop->DispatchDueTimers();
            Pump();
        }
    });
}

QtShell::~QtShell()
{
    icons.clear();
    Install(previous);
}

void QtShell::RunModalLoop(MessageLoop& messageLoop, const std::function<bool()>& modalEnded)
{
    // A nested run (a dialog inside a dialog) takes over and gives back.
    auto* outerLoop = std::exchange(loop, &messageLoop);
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
    if (delay) {
        timer.start(static_cast<int>(*delay));
    } else {
        timer.stop();
    }
}

void QtShell::Wake()
{
    // Any thread may post: the pump runs on the user-interface thread.
    QMetaObject::invokeMethod(this, [this] { Pump(); }, Qt::QueuedConnection);
}

BOOL QtShell::NotifyIcon(DWORD message, const NOTIFYICONDATAW& data)
{
    switch (message) {
    case NIM_ADD:
        return AddIcon(data);
    case NIM_MODIFY:
        return ModifyIcon(data);
    default:
        return icons.erase({data.hWnd, data.uID}) > 0 ? TRUE : FALSE;
    }
}

BOOL QtShell::AddIcon(const NOTIFYICONDATAW& data)
{
    const IconKey key{data.hWnd, data.uID};
    if (!QSystemTrayIcon::isSystemTrayAvailable() || icons.contains(key)) {
        return FALSE;
    }
    auto icon = std::make_unique<QSystemTrayIcon>();
    if ((data.uFlags & NIF_MESSAGE) != 0) {
        const HWND window = data.hWnd;
        const UINT callback = data.uCallbackMessage;
        const UINT id = data.uID;
        connect(icon.get(), &QSystemTrayIcon::activated, this, [window, callback, id](auto reason) {
            PostMessageW(window, callback, id, static_cast<LPARAM>(MouseMessageOf(reason)));
        });
    }
    icons[key] = std::move(icon);
    ModifyIcon(data);
    icons[key]->show();
    return TRUE;
}

BOOL QtShell::ModifyIcon(const NOTIFYICONDATAW& data)
{
    const auto found = icons.find({data.hWnd, data.uID});
    if (found == icons.end()) {
        return FALSE;
    }
    QSystemTrayIcon& icon = *found->second;
    if ((data.uFlags & NIF_ICON) != 0) {
        icon.setIcon(IconOf(data.hIcon));
    }
    if ((data.uFlags & NIF_TIP) != 0) {
        icon.setToolTip(TextOf(data.szTip, std::size(data.szTip)));
    }
    if ((data.uFlags & NIF_INFO) != 0) {
        icon.showMessage(TextOf(data.szInfoTitle, std::size(data.szInfoTitle)),
                         TextOf(data.szInfo, std::size(data.szInfo)), BalloonIconOf(data.dwInfoFlags),
                         static_cast<int>(data.uTimeout));
    }
    return TRUE;
}

void QtShell::TrackPopupMenu(const Menu& popup, POINT at, HWND owner)
{
    QMenu menu;
    AddItems(menu, popup);
    const QAction* chosen = menu.exec(QPoint(at.x, at.y));
    if (chosen != nullptr && chosen->data().isValid()) {
        PostMessageW(owner, WM_COMMAND, chosen->data().toUInt(), 0);
    }
}

POINT QtShell::CursorPos()
{
    const QPoint position = QCursor::pos();
    return POINT{position.x(), position.y()};
}

}  // namespace pistevo::shell
