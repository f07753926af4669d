#pragma once
// The session bus's StatusNotifierWatcher, which the desktop's bar runs: the
// tray of StatusNotifierItems. It tells when a host (the bar that draws the
// items) registers with it: once the bar has started, and again whenever it
// has restarted, when the new watcher knows none of the items of the old one
// and each must register anew.

#include <QDBusServiceWatcher>
#include <QObject>

#include <functional>

namespace pistevo::shell {

class StatusNotifierWatch final : public QObject {
    Q_OBJECT
public:
    // `hostAppeared` runs on the event loop each time a host has registered.
    explicit StatusNotifierWatch(std::function<void()> hostAppeared);

    // Whether a host is registered with a watcher now.
    static bool HostRegistered();

private slots:
    void OnHostRegistered();

private:
    void OnWatcherChanged(const QString& newOwner);

    std::function<void()> hostAppeared;
    QDBusServiceWatcher watcher;
};

}  // namespace pistevo::shell
