#pragma once
// One icon in the notification area, as a QSystemTrayIcon. Trays come in two
// kinds, and the right button reaches the applet differently on each:
// - A StatusNotifierItem host (the D-Bus tray of current desktops) draws the
//   icon's menu itself, from a menu the icon exports over D-Bus: the icon
//   exports the popup it was given, and a chosen item comes back to the
//   window as WM_COMMAND. A host that asks the icon for a menu instead (its
//   ContextMenu call) is sent the right button's release, so that the applet
//   shows its own.
// - An XEmbed tray (the icon is an X window docked in the tray) leaves the
//   menu to the applet. Qt reports the right button's press there; the icon
//   sends the press, waits for the release and sends that too, and the
//   applet opens its menu on the release.
// Qt picks the kind when the first icon is made (on X11 a StatusNotifierItem
// where a host is registered, else XEmbed) and keeps it for the process; an
// X11 icon made before any tray runs docks once one starts, on either kind.
// Elsewhere (Wayland) there is no other kind than the StatusNotifierItem,
// and Qt, which would settle on none for good while no host is registered,
// is asked for the icon only once the bar's host has registered. A
// StatusNotifierItem registers again whenever a host registers anew: a bar
// that restarted knows none of the items of the one before.

#include <QIcon>
#include <QImage>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>

#include <memory>

#include "platform/shell/Menu.h"
#include "platform/win32/shell.h"

class QMenu;

namespace pistevo::shell {

class StatusNotifierWatch;

class TrayIcon final : public QObject {
public:
    // Shows the icon of `data` (its icon, tip and callback message); `popup`,
    // where given, is the menu a StatusNotifierItem host shows.
    TrayIcon(const NOTIFYICONDATAW& data, const Menu* popup);
    ~TrayIcon() override;
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // The icon and the tip, as far as `data`'s flags name them.
    void Modify(const NOTIFYICONDATAW& data);
    // A host reads the menu when the icon registers: a menu given later
    // reaches only hosts that read it again.
    void SetMenu(const Menu& popup);
    void ShowBalloon(const QString& title, const QString& text, QSystemTrayIcon::MessageIcon kind, int timeout);
    // Shows `title` and `text` as the icon's tip for `timeout` ms, then the
    // tip again: where no balloon can show, the user still finds them there.
    void ShowInTip(const QString& title, const QString& text, int timeout);

    bool OnStatusNotifierHost() const { return statusNotifier; }
    const QImage& Image() const { return image; }
    // Whether a tray of either kind takes the icon now.
    bool Docked() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Create();
    void OnHostAppeared();
    void ShowTip();
    void OnActivated(QSystemTrayIcon::ActivationReason reason);
    void Post(UINT mouseMessage) const;

    HWND window;
    UINT id;
    UINT callbackMessage;
    bool reportsMouse;
    // Before the QSystemTrayIcon: the kind is settled before Qt settles it.
    bool statusNotifier;
    QImage image;
    QIcon picture;
    QString tip;
    // A text shown in the tip in place of `tip` until `noteTimer` ends it.
    QString note;
    QTimer noteTimer;
    // Before the icon, which points to it: the icon goes first.
    std::unique_ptr<QMenu> menu;
    std::unique_ptr<QSystemTrayIcon> icon;
    std::unique_ptr<StatusNotifierWatch> hosts;
    bool awaitingRelease = false;
};

}  // namespace pistevo::shell
