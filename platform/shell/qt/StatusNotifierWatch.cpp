#include "platform/shell/qt/StatusNotifierWatch.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

namespace pistevo::shell {

namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
// The user-interface thread asks; a bar that does not answer within this is
// taken to have no host yet, and its host's signal still tells later.
constexpr int kAnswerTimeoutMs = 1000;

}  // namespace

StatusNotifierWatch::StatusNotifierWatch(std::function<void()> appeared)
    : hostAppeared(std::move(appeared)),
      watcher(kWatcher, QDBusConnection::sessionBus(), QDBusServiceWatcher::WatchForOwnerChange)
{
    connect(&watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) { OnWatcherChanged(newOwner); });
    // The watcher says so when its host registers, which a bar does just
    // after it has taken the watcher's name.
    QDBusConnection::sessionBus().connect(kWatcher, kWatcherPath, kWatcher,
                                          QStringLiteral("StatusNotifierHostRegistered"), this,
                                          SLOT(OnHostRegistered()));
}

bool StatusNotifierWatch::HostRegistered()
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        kWatcher, kWatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kWatcher << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusReply<QDBusVariant> registered = QDBusConnection::sessionBus().call(get, QDBus::Block, kAnswerTimeoutMs);
    return registered.isValid() && registered.value().variant().toBool();
}

void StatusNotifierWatch::OnWatcherChanged(const QString& newOwner)
{
    // A watcher that comes with its host already registered sends no signal
    // for it.
    if (!newOwner.isEmpty() && HostRegistered()) {
        hostAppeared();
    }
}

void StatusNotifierWatch::OnHostRegistered()
{
    hostAppeared();
}

}  // namespace pistevo::shell
