// The watch for the bar's StatusNotifierWatcher on a private session bus,
// with a stand-in watcher that starts after the watch (a bar started after
// the applet) and starts again (a bar restarted): each time its host
// registers, the watch says so, whether the host registers after the watcher
// took its name or was there already.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QThread>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/shell/qt/StatusNotifierWatch.h"
#include "tests/platform/shell/PrivateSessionBus.h"

namespace {

using pistevo::shell::StatusNotifierWatch;

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");

// Answers the watcher's IsStatusNotifierHostRegistered property, from a
// thread of its own so that it answers while the test's thread waits.
class StandInWatcher final : public QDBusVirtualObject {
public:
    explicit StandInWatcher(QDBusConnection connection) : connection(std::move(connection)) {}

    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        if (message.member() == QStringLiteral("Get") && message.arguments().size() == 2 &&
            message.arguments().at(1).toString() == QStringLiteral("IsStatusNotifierHostRegistered")) {
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(hostRegistered.load()))));
        } else {
            connection.send(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
        }
        return true;
    }
    QString introspect(const QString&) const override { return {}; }

    // The host registers: the property says so and the signal tells it.
    void RegisterHost()
    {
        hostRegistered = true;
        connection.send(
            QDBusMessage::createSignal(kWatcherPath, kWatcher, QStringLiteral("StatusNotifierHostRegistered")));
    }
    std::atomic<bool> hostRegistered{false};

private:
    QDBusConnection connection;
};

class StatusNotifierWatchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        ASSERT_TRUE(bus.Start("pistevo-sni-watch", error)) << error;
        static int argc = 1;
        static char name[] = "status_notifier_watch_test";
        static char* args[] = {name, nullptr};
        application = new QCoreApplication(argc, args);
    }
    static void TearDownTestSuite()
    {
        delete application;
        application = nullptr;
        bus.Stop();
    }

    void TearDown() override { StopWatcher(); }

    // The bar starts: its watcher takes the name, with its host registered
    // already or not yet.
    void StartWatcher(bool withHost)
    {
        const QString name = QStringLiteral("watcher-%1").arg(++started);
        connection = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QString::fromStdString(bus.Address()), name));
        ASSERT_TRUE(connection->isConnected());
        watcher = std::make_unique<StandInWatcher>(*connection);
        watcher->hostRegistered = withHost;
        thread.start();
        watcher->moveToThread(&thread);
        ASSERT_TRUE(connection->registerVirtualObject(kWatcherPath, watcher.get()));
        ASSERT_TRUE(connection->registerService(kWatcher));
    }
    // The bar ends: its connection, and with it the watcher's name, goes.
    void StopWatcher()
    {
        if (!connection) {
            return;
        }
        const QString name = connection->name();
        connection.reset();
        QDBusConnection::disconnectFromBus(name);
        thread.quit();
        thread.wait();
        watcher.reset();
    }

    static bool TurnUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < end) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return done();
    }

    static QCoreApplication* application;
    static PrivateSessionBus bus;
    int started = 0;
    std::unique_ptr<QDBusConnection> connection;
    std::unique_ptr<StandInWatcher> watcher;
    QThread thread;
};

QCoreApplication* StatusNotifierWatchTest::application = nullptr;
PrivateSessionBus StatusNotifierWatchTest::bus;

TEST_F(StatusNotifierWatchTest, ABarThatStartsLateAndRestartsIsSeenEachTimeItsHostRegisters)
{
    int appeared = 0;
    StatusNotifierWatch watch([&appeared] { ++appeared; });
    EXPECT_FALSE(StatusNotifierWatch::HostRegistered()) << "no bar yet";

    // Late, its host registering after the watcher took the name.
    StartWatcher(false);
    ASSERT_TRUE(TurnUntil([&] { return !StatusNotifierWatch::HostRegistered() && connection->isConnected(); }));
    watcher->RegisterHost();
    ASSERT_TRUE(TurnUntil([&] { return appeared >= 1; })) << "the late host was not seen";
    EXPECT_TRUE(StatusNotifierWatch::HostRegistered());

    // Restarted, its host there as soon as the watcher is.
    StopWatcher();
    ASSERT_TRUE(TurnUntil([&] { return !StatusNotifierWatch::HostRegistered(); }));
    const int before = appeared;
    StartWatcher(true);
    EXPECT_TRUE(TurnUntil([&] { return appeared > before; })) << "the restarted bar was not seen";
}

}  // namespace
