// The desktop's notices on a private session bus, with a notification server
// of the test's own that can hold its answers back, as a stopped or busy one
// does: a notice during a run leaves the message loop turning, whether the
// server reads markup is kept only once it has said so, and a notice before
// the end is taken before the call returns.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QThread>

#include <stdlib.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/shell/CDialog.h"
#include "platform/shell/MessageLoop.h"
#include "platform/shell/qt/DesktopNotifications.h"
#include "platform/shell/qt/QtShell.h"
#include "platform/win32.h"
#include "tests/platform/shell/PrivateSessionBus.h"

// Failures show the texts, not their bytes.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using pistevo::shell::DesktopNotifications;

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// Answers GetCapabilities with `capabilities` (an error while there are
// none) and Notify with an id. While holding, calls are kept unanswered
// until Release(). It lives on a thread of its own, so that it answers while
// the test's thread waits for it.
class FakeServer final : public QDBusVirtualObject {
public:
    explicit FakeServer(QDBusConnection serverConnection) : connection(std::move(serverConnection)) {}

    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        const std::lock_guard lock(mutex);
        received.push_back(message);
        if (holding) {
            held.push_back(message);
        } else {
            Answer(message);
        }
        return true;
    }
    QString introspect(const QString&) const override { return {}; }

    void Hold()
    {
        const std::lock_guard lock(mutex);
        holding = true;
    }
    void Release()
    {
        const std::lock_guard lock(mutex);
        holding = false;
        for (const QDBusMessage& message : held) {
            Answer(message);
        }
        held.clear();
    }
    void SetCapabilities(const QStringList& given)
    {
        const std::lock_guard lock(mutex);
        capabilities = given;
    }
    std::vector<QString> Members() const
    {
        const std::lock_guard lock(mutex);
        std::vector<QString> members;
        for (const QDBusMessage& message : received) {
            members.push_back(message.member());
        }
        return members;
    }
    // The body (the fifth argument) of every Notify so far.
    std::vector<QString> Bodies() const
    {
        const std::lock_guard lock(mutex);
        std::vector<QString> bodies;
        for (const QDBusMessage& message : received) {
            if (message.member() == QStringLiteral("Notify") && message.arguments().size() > 4) {
                bodies.push_back(message.arguments().at(4).toString());
            }
        }
        return bodies;
    }

    // The first argument of every call to `member` so far, as a number:
    // what each Notify replaces, which each CloseNotification closes.
    std::vector<uint> FirstNumbers(const QString& member, size_t at) const
    {
        const std::lock_guard lock(mutex);
        std::vector<uint> numbers;
        for (const QDBusMessage& message : received) {
            if (message.member() == member && message.arguments().size() > static_cast<int>(at)) {
                numbers.push_back(message.arguments().at(static_cast<int>(at)).toUInt());
            }
        }
        return numbers;
    }

private:
    void Answer(const QDBusMessage& message)
    {
        if (message.member() == QStringLiteral("GetCapabilities")) {
            connection.send(capabilities.isEmpty()
                                ? message.createErrorReply(QDBusError::Failed, QStringLiteral("not yet"))
                                : message.createReply(QVariant(capabilities)));
        } else if (message.member() == QStringLiteral("Notify")) {
            connection.send(message.createReply(QVariant::fromValue(++lastId)));
        } else if (message.member() == QStringLiteral("CloseNotification")) {
            connection.send(message.createReply());
        } else {
            connection.send(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
        }
    }

    QDBusConnection connection;
    mutable std::mutex mutex;
    std::vector<QDBusMessage> received;
    std::vector<QDBusMessage> held;
    QStringList capabilities;
    bool holding = false;
    uint lastId = 0;
};

class DesktopNotificationsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        ASSERT_TRUE(bus.Start("pistevo-notifications", error)) << error;
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "desktop_notifications_test";
        static char* args[] = {name, nullptr};
        application = new QApplication(argc, args);
    }
    static void TearDownTestSuite()
    {
        delete application;
        application = nullptr;
        bus.Stop();
    }

    void SetUp() override
    {
        pistevo::shell::MessageLoop::Instance().ClearQuit();
        serverConnection =
            QDBusConnection::connectToBus(QString::fromStdString(bus.Address()), QStringLiteral("server"));
        ASSERT_TRUE(serverConnection.isConnected());
        server = std::make_unique<FakeServer>(serverConnection);
        serverThread.start();
        server->moveToThread(&serverThread);
        ASSERT_TRUE(serverConnection.registerVirtualObject(kPath, server.get()));
        ASSERT_TRUE(serverConnection.registerService(kService));
        ASSERT_TRUE(DesktopNotifications::Available());
    }
    void TearDown() override
    {
        serverConnection.unregisterService(kService);
        serverConnection.unregisterObject(kPath);
        QDBusConnection::disconnectFromBus(QStringLiteral("server"));
        serverThread.quit();
        serverThread.wait();
        server.reset();
    }

    // Turns the event loop until `done` holds, for a generous while at most.
    static bool TurnUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < end) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return done();
    }

    static QApplication* application;
    static PrivateSessionBus bus;
    QDBusConnection serverConnection{QStringLiteral("none")};
    QThread serverThread;
    std::unique_ptr<FakeServer> server;
};

QApplication* DesktopNotificationsTest::application = nullptr;
PrivateSessionBus DesktopNotificationsTest::bus;

// Shows a notice from inside the running loop and posts itself a message;
// that message lets the server answer. Only a loop that did not wait on the
// server gets there while the question about markup is still open, so only
// then is the body escaped. Ends once the server has the notice.
class ShowingDialog : public CDialog {
public:
    ShowingDialog(std::function<void()> showNotice, FakeServer& fakeServer)
        : CDialog(1), show(std::move(showNotice)), server(fakeServer)
    {
    }
    bool postedArrived = false;

protected:
    BOOL OnInitDialog() override
    {
        show();
        PostMessageW(GetSafeHwnd(), WM_USER, 0, 0);
        SetTimer(GetSafeHwnd(), 1, 10, nullptr);
        return TRUE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER) {
            postedArrived = true;
            server.Release();
        } else if (message == WM_TIMER && (!server.Bodies().empty() || ++ticks > 2000)) {
            PostMessageW(GetSafeHwnd(), WM_CLOSE, 0, 0);
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }

private:
    std::function<void()> show;
    FakeServer& server;
    int ticks = 0;
};

TEST_F(DesktopNotificationsTest, ANoticeDuringARunLeavesTheLoopTurningWhileTheServerDoesNotAnswer)
{
    std::ostringstream messages;
    pistevo::shell::QtShell shell{messages};
    DesktopNotifications notifications;
    const struct {
        const char* name;
        std::function<void()> show;
    } cases[] = {
        {"critical", [] { ShowCriticalNotification(u"Pistevo", u"<broken> & kept", nullptr, FALSE); }},
        {"replacing",
         [&] {
             notifications.Replace({QStringLiteral("Pistevo"), QStringLiteral("<broken> & kept"), QImage()});
         }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        TearDown();
        SetUp();
        server->SetCapabilities({QStringLiteral("body-markup")});
        server->Hold();
        ShowingDialog dialog(each.show, *server);
        dialog.DoModal();
        EXPECT_TRUE(dialog.postedArrived);
        EXPECT_EQ(server->Members(),
                  (std::vector<QString>{QStringLiteral("GetCapabilities"), QStringLiteral("Notify")}));
        EXPECT_EQ(server->Bodies(), std::vector<QString>{QStringLiteral("&lt;broken&gt; &amp; kept")});
    }
}

TEST_F(DesktopNotificationsTest, WhetherTheServerReadsMarkupIsKeptOnlyOnceItHasSaid)
{
    DesktopNotifications notifications;
    const DesktopNotifications::Notice notice{QStringLiteral("Pistevo"), QStringLiteral("a < b"), QImage()};
    const auto notified = [this](size_t count) { return [this, count] { return server->Bodies().size() == count; }; };

    notifications.Show(notice);
    ASSERT_TRUE(TurnUntil(notified(1)));
    server->SetCapabilities({QStringLiteral("body-markup")});
    notifications.Show(notice);
    ASSERT_TRUE(TurnUntil(notified(2)));
    notifications.Show(notice);
    ASSERT_TRUE(TurnUntil(notified(3)));

    EXPECT_EQ(server->Members(), (std::vector<QString>{QStringLiteral("GetCapabilities"), QStringLiteral("Notify"),
                                                       QStringLiteral("GetCapabilities"), QStringLiteral("Notify"),
                                                       QStringLiteral("Notify")}));
    EXPECT_EQ(server->Bodies(),
              (std::vector<QString>{QStringLiteral("a < b"), QStringLiteral("a &lt; b"), QStringLiteral("a &lt; b")}));
}

TEST_F(DesktopNotificationsTest, ANoticeBeforeTheEndIsTakenBeforeTheCallReturns)
{
    std::ostringstream messages;
    pistevo::shell::QtShell shell{messages};
    server->SetCapabilities({QStringLiteral("body-markup")});
    EXPECT_TRUE(ShowCriticalNotification(u"Pistevo", u"pistevo: cannot read <a>", nullptr, TRUE));
    EXPECT_EQ(server->Bodies(), std::vector<QString>{QStringLiteral("pistevo: cannot read &lt;a&gt;")});
}

// A notice of a lasting state: told again, it replaces itself; once over,
// it is closed, also when the server has not yet said which it is.
TEST_F(DesktopNotificationsTest, AStandingNoticeReplacesItselfAndIsClosedWhenItIsOver)
{
    server->SetCapabilities({QStringLiteral("body-markup")});
    DesktopNotifications notices;
    const DesktopNotifications::Notice notice{QStringLiteral("Pistevo"), QStringLiteral("bad parse"), QImage(),
                                              DesktopNotifications::Urgency::Critical};
    const auto notifies = [this] { return server->FirstNumbers(QStringLiteral("Notify"), 1); };
    const auto closes = [this] { return server->FirstNumbers(QStringLiteral("CloseNotification"), 0); };
    notices.Replace(notice);
    ASSERT_TRUE(TurnUntil([&] { return notifies().size() == 1; }));
    notices.Replace(notice);
    ASSERT_TRUE(TurnUntil([&] { return notifies().size() == 2; }));
    notices.Close();
    ASSERT_TRUE(TurnUntil([&] { return closes().size() == 1; }));
    EXPECT_EQ(notifies(), (std::vector<uint>{0, 1})) << "the second replaced the first";
    // This server gives each notice a new id: the one to close is the last.
    EXPECT_EQ(closes(), std::vector<uint>{2});

    // Told anew after it was closed, it is a new notice; closed while the
    // server still holds its answer, it goes once the answer is in.
    server->Hold();
    notices.Replace(notice);
    ASSERT_TRUE(TurnUntil([&] { return notifies().size() == 3; }));
    notices.Close();
    server->Release();
    ASSERT_TRUE(TurnUntil([&] { return closes().size() == 2; }));
    EXPECT_EQ(notifies().back(), 0u);
    EXPECT_EQ(closes().back(), 3u);
}

}  // namespace
