// The words the link finds for its changes: every change one line, and a
// failure that repeats on every tick told once.

#include "lcd/device/LinkLog.h"
#include "tests/lcd/device/ConnectionFixture.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

using ::testing::ElementsAre;

namespace {

// Collects the lines the link reports while a TestConnection runs against the fake service, and
// compares them word for word. A test scripts the fake, calls Initialize, then queues
// notifications or sets statuses and calls Update, which turns them into lines. Deliver must come
// between queueing and Update, since notifications arrive on the service's thread. Tests clear the
// collected lines once the start-up is done, to look only at what follows.
class LinkLogTest : public ConnectionFixture {
protected:
    void SetUp() override
    {
        ConnectionFixture::SetUp();
        // Set before the connection exists, so that the loading of the library is caught as well.
        // The sink holds a pointer to this fixture and must be removed before the fixture dies.
        LinkLog::SetSink([this](const std::string& line) { lines.push_back(line); });
        connection = std::make_unique<TestConnection>(log, *fake);
    }

    void TearDown() override
    {
        // The connection goes first, while the sink and the fake it refers to are still there. The
        // sink follows, and the base stops the service and closes the library last.
        connection->Shutdown();
        connection.reset();
        LinkLog::SetSink({});
        ConnectionFixture::TearDown();
    }

    std::vector<std::string> lines;
    std::unique_ptr<TestConnection> connection;
};

TEST_F(LinkLogTest, AStartTellsTheLibraryTheConnectionAndEachKeyboard)
{
    // Scripted before Initialize, whose connect waits for the announcements; both keyboards are
    // thus opened without a call to Update. Handles follow the order of opening, 100 and then 101.
    fake->SetPresentDevices({DeviceTypeMono, DeviceTypeColor});
    ASSERT_TRUE(connection->Initialize(ContextFor(CapabilityMono | CapabilityColor), nullptr));
    EXPECT_THAT(lines, ElementsAre(std::string("LCD service library loaded: ") + FAKE_SERVICE_PATH,
                                   "LCD service started", "connected to the LCD service (connection 10)",
                                   "monochrome keyboard arrived", "monochrome keyboard opened (device 100)",
                                   "colour keyboard arrived", "colour keyboard opened (device 101)"));
}

TEST_F(LinkLogTest, ARemovedKeyboardAndItsReturnAreToldAsTheyHappen)
{
    fake->SetPresentDevices({DeviceTypeColor});
    ASSERT_TRUE(connection->Initialize(ContextFor(CapabilityColor), nullptr));
    lines.clear();
    fake->QueueNotification(NotifyDeviceRemoval, DeviceTypeColor, 0);
    Deliver();
    connection->Update();
    connection->Update();  // a removed keyboard is not reopened, so nothing more
    // The return opens the keyboard anew under the next handle, 101, as 100 belonged to the
    // opening before the removal.
    fake->QueueNotification(NotifyDeviceArrival, DeviceTypeColor, 0);
    Deliver();
    connection->Update();
    EXPECT_THAT(lines, ElementsAre("colour keyboard removed", "colour keyboard arrived",
                                   "colour keyboard opened (device 101)"));
}

TEST_F(LinkLogTest, AFailedSendAndTheReopenAreTwoLines)
{
    fake->SetPresentDevices({DeviceTypeMono});
    ASSERT_TRUE(connection->Initialize(ContextFor(CapabilityMono), nullptr));
    RecordingPage page(log, "A");
    // Gives the output something to draw, so that Update has a frame to send.
    connection->GetMonoOutput()->currentPage = &page;
    lines.clear();
    // Only sending fails; opening still works. One Update therefore loses device 100 and opens
    // 101, which makes two lines.
    fake->SetSendStatus(ERROR_DEVICE_NOT_CONNECTED);
    connection->Update();
    EXPECT_THAT(lines, ElementsAre("monochrome keyboard: a frame was not sent: 1167 (the device has gone); reopening "
                                   "the device",
                                   "monochrome keyboard opened (device 101)"));
    // The same failure after the reopen is a new change, and told again.
    lines.clear();
    // The send status is still set, so device 101 fails in the same way. Only the number of lines
    // is checked, as the handle moves on with each reopen.
    connection->Update();
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(LinkLogTest, ARefusedConnectionIsToldOnceUntilItConnects)
{
    fake->SetConnectStatus(RPC_S_SERVER_UNAVAILABLE);
    // Initialize succeeds although the service refuses the connection; the ticks that follow keep
    // trying.
    ASSERT_TRUE(connection->Initialize(ContextFor(CapabilityMono), nullptr));
    for (int tick = 0; tick < 5; ++tick)
        connection->Update();
    fake->SetConnectStatus(0);
    connection->Update();
    fake->QueueNotification(NotifyCloseConnection, 0, 0);
    Deliver();
    // The connect status is still 0 here, so a reconnect within this same tick would add a second
    // "connected" line. The expected list has none: the next attempt waits for the following tick.
    connection->Update();  // the close
    fake->SetConnectStatus(1460);
    // The connection in between ended the earlier silence, so a refusal is told again, and once
    // for both ticks.
    connection->Update();
    connection->Update();
    EXPECT_THAT(lines,
                ElementsAre(std::string("LCD service library loaded: ") + FAKE_SERVICE_PATH, "LCD service started",
                            "not connected to the LCD service: 1722 (no LCD service answers); trying again on "
                            "every tick",
                            "connected to the LCD service (connection 10)", "the LCD service closed the connection",
                            "not connected to the LCD service: 1460 (no answer in time); trying again on every "
                            "tick"));
}

TEST_F(LinkLogTest, NotificationsTheLinkCannotTakeAreToldOncePerKind)
{
    fake->SetPresentDevices({DeviceTypeMono});
    ASSERT_TRUE(connection->Initialize(ContextFor(CapabilityMono), nullptr));
    lines.clear();
    // Queues 600 notifications with types 7 to 206 and codes 42 to 241. Three lines come out, each
    // naming the first value of its kind: 7, 0 and 42. A changing number does not make a new line.
    for (uint32_t i = 0; i < 200; ++i) {
        fake->QueueNotification(NotifyDeviceArrival, 7 + i, 0);
        fake->QueueNotification(NotifyDeviceRemoval, 0, 0);
        fake->QueueNotification(42 + i, DeviceTypeMono, 0);
    }
    Deliver();
    connection->Update();
    connection->Update();
    EXPECT_THAT(lines, ElementsAre("the LCD service announced the arrival of a device of type 7, which is no keyboard "
                                   "of this system; ignored (told once)",
                                   "the LCD service announced the removal of a device of type 0, which is no keyboard "
                                   "of this system; ignored (told once)",
                                   "the LCD service sent notification code 42, which this system does not know; "
                                   "ignored (told once)"));
    // The keyboard the link knows is served as before.
    lines.clear();
    // Ignoring the unknown types must not silence a removal of the known keyboard.
    fake->QueueNotification(NotifyDeviceRemoval, DeviceTypeMono, 0);
    Deliver();
    connection->Update();
    EXPECT_THAT(lines, ElementsAre("monochrome keyboard removed"));
}

TEST(LinkLogStatus, EveryCodeTheServicesAnswerWithHasItsMeaning)
{
    EXPECT_EQ(LinkLog::StatusText(RPC_S_SERVER_UNAVAILABLE), "1722 (no LCD service answers)");
    EXPECT_EQ(LinkLog::StatusText(5), "5 (access denied: the emulator runs as another user)");
    // A code without a known meaning keeps its number, so the line still tells which status came
    // back.
    EXPECT_EQ(LinkLog::StatusText(4242), "4242 (unknown status)");
}

}  // namespace
