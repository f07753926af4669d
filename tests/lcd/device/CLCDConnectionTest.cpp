// The connection against the fake service: start-up, device arrival and
// removal, reconnection, recovery after failed sends, shutdown, and the
// process-wide service count.

#include "tests/lcd/device/ConnectionFixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <mutex>

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

// Runs a CLCDConnection against the fake service and judges it by two records: the calls the
// service received and the log the connection's test doubles write. A test scripts the fake,
// queues notifications or soft-button words, waits in Deliver until the service's thread has
// handed them over, and then calls Update, which acts on them on the test's own thread. The
// expected handles follow from counting: connections are numbered from 10 and devices from 100,
// and a number is not given out twice within a test. The connection is created before each test
// and shut down after it, before the base fixture is torn down.
class CLCDConnectionTest : public ConnectionFixture {
protected:
    void SetUp() override
    {
        ConnectionFixture::SetUp();
        connection = std::make_unique<TestConnection>(log, *fake);
    }

    void TearDown() override
    {
        // Some tests have already called Shutdown, and others never got a working Initialize, so
        // Shutdown has to tolerate both a repeated call and a connection that never started.
        if (connection)
            connection->Shutdown();
        // Destroyed before the base fixture's TearDown, while the fake it was constructed with is
        // still in place.
        connection.reset();
        ConnectionFixture::TearDown();
    }

    // Initialises with both keyboards plugged in and forgets what that logged.
    void StartWithBothDevices()
    {
        // Set before Initialize, which opens the devices the service announces while it waits; no
        // Update is needed for them.
        fake->SetPresentDevices({DeviceTypeMono, DeviceTypeColor});
        ASSERT_TRUE(connection->Initialize(ContextFor(CapabilityMono | CapabilityColor), nullptr));
        ASSERT_NE(connection->GetMonoOutput()->device, -1);
        ASSERT_NE(connection->GetColorOutput()->device, -1);
        // From here on the monochrome device is 100 and the colour device 101, both on connection
        // 10, so the next device opened in a test is 102.
        fake->ClearCalls();
        log.clear();
    }

    std::unique_ptr<TestConnection> connection;
};

TEST_F(CLCDConnectionTest, CapabilitiesChooseTheOutputs)
{
    struct Case {
        DWORD capabilities;
        bool mono;
        bool color;
    };
    // The first row is the fallback: with no capability bits at all the connection still gets a
    // monochrome output.
    const Case cases[] = {{0, true, false},
                          {CapabilityMono, true, false},
                          {CapabilityColor, false, true},
                          {CapabilityMono | CapabilityColor, true, true}};
    for (const Case& c : cases) {
        EventLog caseLog;
        // Each case needs its own connection, because outputs live until the connection is
        // destroyed and would carry over into the next row.
        TestConnection probe(caseLog, *fake);
        ASSERT_TRUE(probe.Initialize(ContextFor(c.capabilities), nullptr));
        EXPECT_EQ(probe.GetMonoOutput() != nullptr, c.mono) << c.capabilities;
        EXPECT_EQ(probe.GetColorOutput() != nullptr, c.color) << c.capabilities;
        if (probe.GetMonoOutput()) {
            EXPECT_EQ(probe.GetMonoOutput()->surface->GetBitsPerPixel(), 1);
        }
        if (probe.GetColorOutput()) {
            EXPECT_EQ(probe.GetColorOutput()->surface->GetBitsPerPixel(), 32);
        }
        probe.Shutdown();
    }
}

TEST_F(CLCDConnectionTest, InitializeConnectsWaitsAndOpensTheAnnouncedDevices)
{
    fake->SetPresentDevices({DeviceTypeMono, DeviceTypeColor});
    DWORD before = GetTickCount();
    ASSERT_TRUE(connection->Initialize(ContextFor(CapabilityMono | CapabilityColor), nullptr));

    EXPECT_TRUE(connection->IsConnected());
    EXPECT_EQ(connection->GetConnection(), 10);
    EXPECT_EQ(fake->ConnectedName(), u"Pistevo test");
    // The comparison is exact, so it holds only if the tick count moves by the connection's pause
    // and not by the time the test itself takes.
    EXPECT_EQ(GetTickCount() - before, 50u);
    // An entry such as "Open 1 on 10 -> 100" reads as device type 1 opened on connection 10,
    // giving handle 100. The "Flag" entry after it is the output's device flag, set as part of
    // every successful open.
    EXPECT_THAT(fake->Calls(), ElementsAre("Start", "Connect 10", "Open 1 on 10 -> 100", "Flag 100 0",
                                           "Open 2 on 10 -> 101", "Flag 101 0"));
}

TEST_F(CLCDConnectionTest, RefusedConnectionIsRetriedOnEveryUpdate)
{
    fake->SetConnectStatus(RPC_S_SERVER_UNAVAILABLE);
    DWORD before = GetTickCount();
    EXPECT_TRUE(connection->Initialize(ContextFor(CapabilityMono), nullptr)) << "a refusal is not a failure";
    EXPECT_FALSE(connection->IsConnected());
    EXPECT_EQ(GetTickCount(), before) << "no pause without a connection";
    connection->Update();
    connection->Update();
    // The refusal ends here, so the next Update makes the fourth attempt and gets through without
    // a second Initialize.
    fake->SetConnectStatus(0);
    connection->Update();
    EXPECT_TRUE(connection->IsConnected());
    // One failed attempt comes from Initialize and one from each of the two Updates. The service
    // is started once, not once per attempt.
    EXPECT_THAT(fake->Calls(), ElementsAre("Start", "Connect failed 1722", "Connect failed 1722", "Connect failed 1722",
                                           "Connect 10"));
}

TEST_F(CLCDConnectionTest, ServiceThatCannotStartFailsInitialize)
{
    // A library path that does not exist makes the start of the service fail inside Initialize,
    // unlike a refused connection, which Initialize reports as success.
    setenv("LCD_SERVICE_LIBRARY", "/nonexistent/liblcd-nothing.so", 1);
    EXPECT_FALSE(connection->Initialize(ContextFor(CapabilityMono | CapabilityColor), nullptr));
    EXPECT_NE(connection->GetMonoOutput(), nullptr) << "outputs stay until destruction";
    EXPECT_NE(connection->GetColorOutput(), nullptr);
    EXPECT_FALSE(connection->IsConnected());
}

// A connection whose Initialize could not start the service gave its share of
// the count back at once; its Shutdown must not give it back again, or the
// next connection would find the count below zero and never start the service.
TEST_F(CLCDConnectionTest, FailedInitializeDoesNotGiveItsShareBackTwice)
{
    setenv("LCD_SERVICE_LIBRARY", "/nonexistent/liblcd-nothing.so", 1);
    {
        // The inner scope also destroys the failed connection before the next one starts, so its
        // destructor is held to the same rule as its Shutdown.
        EventLog failedLog;
        TestConnection failed(failedLog, *fake);
        ASSERT_FALSE(failed.Initialize(ContextFor(CapabilityMono), nullptr));
        failed.Shutdown();
    }
    setenv("LCD_SERVICE_LIBRARY", FAKE_SERVICE_PATH, 1);
    ASSERT_TRUE(connection->Initialize(ContextFor(CapabilityMono), nullptr));
    EXPECT_TRUE(connection->IsConnected());
    connection->Shutdown();
    // One Start and one Stop, although two connections were shut down: the failed one leaves no
    // trace in the service's calls.
    EXPECT_THAT(fake->Calls(), ElementsAre("Start", "Connect 10", "Disconnect 10", "Stop"));
}

TEST_F(CLCDConnectionTest, OnlyTheFirstConnectionStartsAndOnlyTheLastStops)
{
    EventLog secondLog;
    TestConnection second(secondLog, *fake);
    ASSERT_TRUE(connection->Initialize(ContextFor(CapabilityMono), nullptr));
    ASSERT_TRUE(second.Initialize(ContextFor(CapabilityColor), nullptr));
    // The count falls from 2 to 1 here, so connection 10 is dropped while the service keeps
    // running for connection 11.
    connection->Shutdown();
    EXPECT_THAT(fake->Calls(), Not(Contains("Stop")));
    second.Shutdown();
    EXPECT_THAT(fake->Calls(),
                ElementsAre("Start", "Connect 10", "Connect 11", "Disconnect 10", "Disconnect 11", "Stop"));
}

TEST_F(CLCDConnectionTest, ArrivalsForUnknownTypesOrMissingOutputsAreDropped)
{
    ASSERT_TRUE(connection->Initialize(ContextFor(CapabilityMono), nullptr));
    fake->ClearCalls();
    fake->QueueNotification(NotifyDeviceArrival, 3, 0);
    fake->QueueNotification(NotifyDeviceArrival, DeviceTypeColor, 0);
    // The one arrival that can be acted on comes last, which shows that the two dropped before it
    // do not stop the queue from being worked through.
    fake->QueueNotification(NotifyDeviceArrival, DeviceTypeMono, 0);
    Deliver();
    connection->Update();
    EXPECT_THAT(fake->Calls(), ElementsAre("Open 1 on 10 -> 100", "Flag 100 0"));
}

TEST_F(CLCDConnectionTest, RemovedDeviceStaysClosedUntilItArrivesAgain)
{
    StartWithBothDevices();
    fake->QueueNotification(NotifyDeviceRemoval, DeviceTypeMono, 0);
    Deliver();
    connection->Update();
    // The second Update would reopen the device if its context were still saved, as it is after a
    // failed send.
    connection->Update();
    EXPECT_EQ(connection->GetMonoOutput()->device, -1);
    // A zero device type is what marks the output as closed for good; the reopening pass has
    // nothing to open.
    EXPECT_EQ(connection->GetMonoOutput()->openContext.deviceType, 0);
    EXPECT_THAT(fake->Calls(), ElementsAre("Close 100"));
    EXPECT_THAT(log, ElementsAre("closing 100"));

    RecordingPage page(log, "A");
    connection->GetMonoOutput()->currentPage = &page;
    // The closed output's own handle is -1 too, so comparing handles alone would match this word.
    // The page is set first so that a wrongly delivered button would show in the log.
    connection->OnSoftButtons(-1, SoftButtonMono0);
    EXPECT_THAT(log, ElementsAre("closing 100")) << "a word for the closed device is dropped";

    fake->QueueNotification(NotifyDeviceArrival, DeviceTypeMono, 0);
    Deliver();
    connection->Update();
    // The new open gets a fresh handle: 100 and 101 were already given out.
    EXPECT_EQ(connection->GetMonoOutput()->device, 102);
}

// The service's handle for a new connection differs from the old one, so the
// devices are reopened on the current connection, not on the one saved with
// their last open.
TEST_F(CLCDConnectionTest, LostConnectionIsRemadeAndTheDevicesReopenWithoutNewArrivals)
{
    StartWithBothDevices();
    fake->QueueConnectionLoss();
    Deliver();

    connection->Update();
    EXPECT_FALSE(connection->IsConnected());
    // The handles died with the connection, so every call on them fails with 6, the invalid-handle
    // error, and none of the failures stops the steps after it. The same pass then tries to reopen
    // both devices on -1, the value held until the next Update connects again.
    EXPECT_THAT(fake->Calls(), ElementsAre("Close 101 failed 6", "Close 100 failed 6", "Disconnect 10 failed 6",
                                           "Open 1 on -1 failed 6", "Open 2 on -1 failed 6"));
    fake->ClearCalls();

    // This pass connects before it reopens, so both opens go to connection 11. The failed opens
    // above used up no device numbers, hence 102 and 103.
    connection->Update();
    EXPECT_TRUE(connection->IsConnected());
    EXPECT_EQ(connection->GetMonoOutput()->device, 102);
    EXPECT_EQ(connection->GetColorOutput()->device, 103);
    EXPECT_THAT(fake->Calls(),
                ElementsAre("Connect 11", "Open 1 on 11 -> 102", "Flag 102 0", "Open 2 on 11 -> 103", "Flag 103 0"));
}

// The devices are open again before the service announces them on the new
// connection: those arrivals leave them open, with no close in between.
TEST_F(CLCDConnectionTest, ArrivalsAfterAReconnectLeaveTheReopenedDevicesOpen)
{
    StartWithBothDevices();
    // With no device present, the new connection announces nothing by itself; the arrivals queued
    // further down are then the only ones, and they come after the reopening.
    fake->SetPresentDevices({});
    fake->QueueConnectionLoss();
    Deliver();
    // The first Update drops the dead connection, the second makes the new one and reopens the
    // devices.
    connection->Update();
    connection->Update();
    ASSERT_EQ(connection->GetMonoOutput()->device, 102);
    ASSERT_EQ(connection->GetColorOutput()->device, 103);
    fake->ClearCalls();
    log.clear();

    fake->QueueNotification(NotifyDeviceArrival, DeviceTypeMono, 0);
    fake->QueueNotification(NotifyDeviceArrival, DeviceTypeColor, 0);
    Deliver();
    connection->Update();
    // Opening an output that is already open would close it first, so an arrival has to be ignored
    // when the device is open.
    EXPECT_THAT(fake->Calls(), IsEmpty());
    EXPECT_THAT(log, IsEmpty()) << "no device closed";
    EXPECT_EQ(connection->GetMonoOutput()->device, 102);
    EXPECT_EQ(connection->GetColorOutput()->device, 103);
}

// A keyboard plugged in while the service is slow to answer: the arrival's
// open times out, and the device opens on a later Update once the service
// answers again, without a new arrival. A removal ends the attempts.
TEST_F(CLCDConnectionTest, AnArrivalWhoseOpenFailsIsOpenedOnceTheServiceAnswers)
{
    constexpr uint32_t kTimeout = 1460;
    ASSERT_TRUE(connection->Initialize(ContextFor(CapabilityMono | CapabilityColor), nullptr));
    fake->ClearCalls();
    fake->SetOpenStatus(DeviceTypeMono, kTimeout);
    fake->QueueNotification(NotifyDeviceArrival, DeviceTypeMono, 0);
    Deliver();
    // This Update tries twice, once for the arrival and once in the reopening pass that ends it.
    // The next Update has only the reopening pass, which makes three attempts in all.
    connection->Update();
    connection->Update();
    EXPECT_EQ(connection->GetMonoOutput()->device, -1);
    EXPECT_THAT(fake->Calls(),
                ElementsAre("Open 1 on 10 failed 1460", "Open 1 on 10 failed 1460", "Open 1 on 10 failed 1460"));
    fake->ClearCalls();

    fake->SetOpenStatus(DeviceTypeMono, 0);
    connection->Update();
    EXPECT_EQ(connection->GetMonoOutput()->device, 100);
    EXPECT_THAT(fake->Calls(), ElementsAre("Open 1 on 10 -> 100", "Flag 100 0"));

    // Unplugged while its open still fails: no more attempts.
    fake->SetOpenStatus(DeviceTypeColor, kTimeout);
    // Both notifications are taken in one Update. The arrival makes its single attempt, then the
    // removal clears the saved type before the reopening pass, so there is one failed open where
    // the monochrome device had two.
    fake->QueueNotification(NotifyDeviceArrival, DeviceTypeColor, 0);
    fake->QueueNotification(NotifyDeviceRemoval, DeviceTypeColor, 0);
    Deliver();
    fake->ClearCalls();
    connection->Update();
    connection->Update();
    EXPECT_THAT(fake->Calls(), ElementsAre("Open 2 on 10 failed 1460"));
    EXPECT_EQ(connection->GetColorOutput()->openContext.deviceType, 0);
}

TEST_F(CLCDConnectionTest, DeviceClosedByAFailedSendReopensInTheSamePass)
{
    StartWithBothDevices();
    RecordingPage page(log, "A");
    connection->GetMonoOutput()->currentPage = &page;
    fake->SetSendStatus(ERROR_DEVICE_NOT_CONNECTED);
    connection->Update();
    // Pages are presented before closed devices are reopened, which is why one Update is enough.
    // The lost frame is not sent again in this pass.
    EXPECT_THAT(fake->Calls(), ElementsAre("Send 100 format 1 priority 128 failed 1167", "Close 100",
                                           "Open 1 on 10 -> 102", "Flag 102 0"));
    EXPECT_EQ(connection->GetMonoOutput()->device, 102);
}

TEST_F(CLCDConnectionTest, UpdatePresentsTheMonochromeThenTheColourPage)
{
    StartWithBothDevices();
    RecordingPage mono(log, "mono");
    RecordingPage color(log, "color");
    connection->GetMonoOutput()->currentPage = &mono;
    connection->GetColorOutput()->currentPage = &color;
    // The same tick value is expected for both pages, so the connection has to hand one time to
    // each output.
    DWORD now = GetTickCount();
    connection->Update();
    // Each output is updated and drawn completely before the next one has its turn.
    EXPECT_THAT(log, ElementsAre("update mono " + std::to_string(now), "draw mono",
                                 "update color " + std::to_string(now), "draw color"));
    EXPECT_THAT(fake->Calls(), ElementsAre("Send 100 format 1 priority 128", "Send 101 format 3 priority 128"));
}

TEST_F(CLCDConnectionTest, QueuedSoftButtonsReachTheOutputOfTheirDevice)
{
    StartWithBothDevices();
    RecordingPage mono(log, "mono");
    RecordingPage color(log, "color");
    connection->GetMonoOutput()->currentPage = &mono;
    connection->GetColorOutput()->currentPage = &color;
    // The colour word is queued first, against the order in which the outputs are updated, so the
    // log can show that arrival order wins.
    fake->QueueSoftButtons(DeviceTypeColor, SoftButtonColor1);
    fake->QueueSoftButtons(DeviceTypeMono, SoftButtonMono3);
    Deliver();
    // These two calls act at once on this thread, ahead of the queued words. Neither 555 nor -1 is
    // the handle of an open device.
    connection->OnSoftButtons(555, SoftButtonMono0);
    connection->OnSoftButtons(-1, SoftButtonMono0);
    connection->Update();
    // A superset is enough because the same Update also logs the updates and drawing of both
    // pages.
    EXPECT_THAT(log, testing::IsSupersetOf({"down 0x200", "down 0x8"}));
    EXPECT_EQ(std::count(log.begin(), log.end(), "down 0x1"), 0) << "a word for no device of ours is dropped";
    EXPECT_LT(std::find(log.begin(), log.end(), "down 0x200"), std::find(log.begin(), log.end(), "down 0x8"));
}

// The facade's own callback, when given, is what the devices are opened with:
// the service calls it directly on its thread and the queue stays empty.
uint32_t latestButtons = 0;
// Guards latestButtons, which the service's thread writes and the test's thread reads.
std::mutex latestButtonsLock;

uint32_t RememberButtons(int32_t, uint32_t buttons, void*)
{
    std::lock_guard guard(latestButtonsLock);
    latestButtons = buttons;
    return 0;
}

TEST_F(CLCDConnectionTest, GivenSoftButtonCallbackIsRegisteredForEveryDevice)
{
    SoftButtonContext buttons{RememberButtons, nullptr};
    fake->SetPresentDevices({DeviceTypeMono});
    // Passing a context instead of nullptr makes the devices open with this callback in place of
    // the connection's own.
    ASSERT_TRUE(connection->Initialize(ContextFor(CapabilityMono), &buttons));
    fake->QueueSoftButtons(DeviceTypeMono, SoftButtonMono2);
    Deliver();
    {
        std::lock_guard guard(latestButtonsLock);
        EXPECT_EQ(latestButtons, uint32_t(SoftButtonMono2));
    }
    LinkEvent event;
    // The arrival was already taken off the queue during Initialize, so a button word would be the
    // only event left to find here.
    EXPECT_FALSE(connection->PopEvent(event));
}

TEST_F(CLCDConnectionTest, ShutdownClosesColourThenMonoThenTheConnectionThenTheService)
{
    StartWithBothDevices();
    connection->Shutdown();
    // Devices go before the connection they were opened on, and the connection before the service,
    // since each handle depends on the one released after it.
    EXPECT_THAT(fake->Calls(), ElementsAre("Close 101", "Close 100", "Disconnect 10", "Stop"));
    EXPECT_FALSE(connection->IsConnected());
}

TEST_F(CLCDConnectionTest, InitializeBasicIsAMonochromeConnection)
{
    BasicConnectContext basic{u"Basic", 1, 0, 0, 0};
    ASSERT_TRUE(connection->InitializeBasic(basic, nullptr));
    EXPECT_NE(connection->GetMonoOutput(), nullptr);
    EXPECT_EQ(connection->GetColorOutput(), nullptr);
    EXPECT_EQ(fake->ConnectedName(), u"Basic");
}

TEST_F(CLCDConnectionTest, PopEventGivesTheOldestFirstAndZerosWhenEmpty)
{
    // The callbacks are called directly, without Initialize, so no event from the service can get
    // in between. The connection itself is passed as the context pointer.
    CLCDConnection::OnServiceNotification(0, connection.get(), 7, 8, 9, 0, 0);
    CLCDConnection::OnServiceSoftButtons(100, 0x3, connection.get());
    LinkEvent event{};
    ASSERT_TRUE(connection->PopEvent(event));
    EXPECT_EQ(event.kind, DWORD(EventNotification));
    EXPECT_THAT(event.values, ElementsAre(7u, 8u, 9u, 0u, 0u));
    ASSERT_TRUE(connection->PopEvent(event));
    EXPECT_EQ(event.kind, DWORD(EventSoftButtons));
    // A soft-button event uses two of the five values, the device handle and the word; the rest
    // are zero, not left from the event before.
    EXPECT_THAT(event.values, ElementsAre(100u, 3u, 0u, 0u, 0u));
    // Non-zero values are put in first, so that the zeros checked below must have been written by
    // the PopEvent that found nothing.
    event.kind = 99;
    event.values[0] = 42;
    EXPECT_FALSE(connection->PopEvent(event));
    EXPECT_EQ(event.kind, 0u);
    EXPECT_THAT(event.values, ElementsAre(0u, 0u, 0u, 0u, 0u));
}

}  // namespace
