// The output against the fake service: opening, presenting, the send results,
// soft-button edges and page expiry.

#include "tests/lcd/device/DeviceLinkDoubles.h"
#include "tests/lcd/device/FakeServiceFixture.h"

#include <gmock/gmock.h>

#include <algorithm>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Exercises a single CLCDOutput without a connection object around it: the fixture starts the
// service and connects by itself, and the tests pass that connection handle to Open. Two records
// are compared, the log of what the output, page and surfaces did, and the calls that reached the
// fake service. The tests follow a page from drawing through sending to expiry, and a soft-button
// word from the device to the page. Much of this turns on two pieces of state that differ on
// purpose: the device handle, which is -1 while closed, and the saved open context, which outlives
// the close so that the device can be reopened.
class CLCDOutputTest : public FakeServiceFixture {
protected:
    void SetUp() override
    {
        FakeServiceFixture::SetUp();
        // The service has to be started before it accepts a connection, and Open needs the handle
        // that the connection yields.
        ASSERT_EQ(ServiceStart(), 0u);
        ConnectContext connect{};
        ASSERT_EQ(ServiceConnect(&connect), 0u);
        connection = connect.connection;
        monoSurface.Initialize();
        colorSurface.Initialize();
        output.surface = &monoSurface;
        fake->ClearCalls();
    }

    // Opens the monochrome device and forgets what that logged.
    void OpenMono()
    {
        ASSERT_TRUE(output.Open(MonoContext()));
        fake->ClearCalls();
        log.clear();
    }

    void ShowPage()
    {
        // Present needs only currentPage. The page is also added to the output's objects because
        // the search for a successor on expiry goes through those.
        output.currentPage = &page;
        output.AddObject(&page);
    }

    // The device field starts at -1 and is filled in by a successful open; the null callback
    // leaves soft-button words to be passed in by the tests.
    OpenContext MonoContext() const { return {connection, DeviceTypeMono, nullptr, nullptr, -1}; }

    int32_t connection = -1;
    // Declared before the doubles that are constructed with it. The output comes last and is
    // therefore destroyed first, while the surface and page it points to still exist.
    EventLog log;
    RecordingMonoSurface monoSurface{log};
    RecordingColorSurface colorSurface{log};
    RecordingPage page{log, "A"};
    RecordingOutput output{log};
};

TEST_F(CLCDOutputTest, OpenTakesTheDeviceSetsItsFlagAndKeepsTheContext)
{
    // Both values are planted: the flag has to reach the service on opening, and the button word
    // has to be cleared.
    output.deviceFlag = 7;
    output.buttonState = SoftButtonMono0;
    ASSERT_TRUE(output.Open(MonoContext()));

    EXPECT_EQ(output.device, 100);
    EXPECT_EQ(output.buttonState, 0u);
    EXPECT_EQ(output.openContext.deviceType, DeviceTypeMono);
    EXPECT_EQ(output.openContext.connection, connection);
    EXPECT_EQ(output.openContext.device, 100) << "the context is kept as the service wrote it";
    EXPECT_THAT(fake->Calls(), ElementsAre("Open 1 on 10 -> 100", "Flag 100 7"));
    EXPECT_THAT(log, ElementsAre("opened 100"));
}

TEST_F(CLCDOutputTest, OpeningAgainClosesTheOpenDeviceFirst)
{
    OpenMono();
    ASSERT_TRUE(output.Open(MonoContext()));
    EXPECT_EQ(output.device, 101);
    // The close comes first even when the same device type is asked for again, and the new open
    // gets a new handle.
    EXPECT_THAT(fake->Calls(), ElementsAre("Close 100", "Open 1 on 10 -> 101", "Flag 101 0"));
    EXPECT_THAT(log, ElementsAre("closing 100", "opened 101"));
}

TEST_F(CLCDOutputTest, RefusedOpenLeavesTheSavedContextAsItWas)
{
    OpenMono();
    OpenContext saved = output.openContext;
    fake->SetOpenStatus(DeviceTypeColor, 31);
    OpenContext color{connection, DeviceTypeColor, nullptr, nullptr, -1};

    EXPECT_FALSE(output.Open(color));
    EXPECT_EQ(output.device, -1) << "the old device was closed before the attempt";
    // The saved context still names the monochrome device and handle 100 while output.device is
    // -1, so only output.device tells whether the device is open.
    EXPECT_EQ(output.openContext.deviceType, saved.deviceType);
    EXPECT_EQ(output.openContext.device, saved.device);
    EXPECT_THAT(log, ElementsAre("closing 100"));
}

TEST_F(CLCDOutputTest, PresentDrawsThePageInABracketAndSendsTheFrame)
{
    OpenMono();
    ShowPage();
    EXPECT_TRUE(output.Present());

    EXPECT_THAT(log, ElementsAre("begin", "clear", "draw A", "end", "bitmap"));
    // The bitmap is taken after the drawing bracket has ended, so the frame sent is the finished
    // one.
    EXPECT_THAT(fake->Calls(), ElementsAre("Send 100 format 1 priority 128"));
    FakeFrame frame = fake->LastFrame();
    // An ASSERT, because the next checks index into the pixels.
    ASSERT_EQ(frame.pixels.size(), size_t(LCD_MONO_PIXEL_BYTES));
    EXPECT_GT(frame.pixels[0], 128) << "the page's white pixel";
    EXPECT_EQ(frame.pixels[1], 0) << "the cleared rest";
}

// The service keeps showing the last frame: a page goes out again only when
// the device would not show it as it is now.
TEST_F(CLCDOutputTest, APageIsSentAgainOnlyWhenTheDeviceWouldNotShowItAsItIs)
{
    OpenMono();
    ShowPage();
    // Counts and then clears the recorded calls, so every use covers only what happened since the
    // last one.
    const auto sends = [&] {
        const std::vector<std::string> calls = fake->Calls();
        fake->ClearCalls();
        // Frames the service took; a refused one is logged as "... failed N".
        return std::count_if(calls.begin(), calls.end(), [](const std::string& call) {
            return call.rfind("Send", 0) == 0 && call.find("failed") == std::string::npos;
        });
    };
    // The second Present is the real check: a result of 1 means the frame went out and then
    // nothing more was due, while 2 means that nothing held the repeat back.
    const auto presentTwice = [&] {
        output.Present();
        output.Present();
        return sends();
    };
    EXPECT_EQ(presentTwice(), 1) << "the first frame, then nothing new";
    page.SetOrigin(1, 0);
    EXPECT_EQ(presentTwice(), 1) << "the page changed";
    output.priority = 64;
    EXPECT_EQ(presentTwice(), 1) << "another priority";
    // The page is unchanged, but a newly opened device has not shown it yet.
    ASSERT_TRUE(output.Open(MonoContext()));
    EXPECT_EQ(presentTwice(), 1) << "a reopened device";

    page.SetOrigin(2, 0);
    // This status leaves the device open, so the later resend is owed to the lost frame alone and
    // not to a reopen.
    fake->SetSendStatus(RPC_S_PROTOCOL_ERROR);
    output.Present();
    EXPECT_EQ(sends(), 0) << "the frame was lost";
    fake->SetSendStatus(0);
    EXPECT_EQ(presentTwice(), 1) << "a lost frame is sent again";

    CLCDPage other;
    output.currentPage = &other;
    EXPECT_EQ(presentTwice(), 1) << "another page";
    other.ClearChanged();
    // Nothing on this page has changed since it was last sent; what counts is that the device now
    // shows the other page.
    output.currentPage = &page;
    EXPECT_EQ(presentTwice(), 1) << "back to the first page, unchanged";

    output.drawEveryTick = TRUE;
    EXPECT_EQ(presentTwice(), 2) << "drawing every tick";
}

// How long the updates and presents have nothing to do until the service
// reports something or the page is changed: Forever while the device shows
// the page and nothing on it changes with time, 0 while something is left to
// do, and the page's own answer while it only waits for time.
TEST_F(CLCDOutputTest, UnchangedWhileTheDeviceShowsThePageUntilItChangesWithTime)
{
    constexpr DWORD kForever = CLCDBase::Forever;
    const auto unchanged = [this] { return output.UnchangedFor(GetTickCount()); };
    // A never opened output has no saved device type, so there is nothing to reopen and nothing to
    // wait for.
    EXPECT_EQ(unchanged(), kForever) << "never opened";
    OpenMono();
    EXPECT_EQ(unchanged(), kForever) << "open without a page";
    ShowPage();
    EXPECT_EQ(unchanged(), 0u) << "the page is not on the device yet";
    output.Present();
    EXPECT_EQ(unchanged(), kForever);

    page.SetOrigin(1, 0);
    EXPECT_EQ(unchanged(), 0u) << "the page changed";
    output.Present();
    ASSERT_EQ(unchanged(), kForever);

    page.SetExpiration(60'000);
    const DWORD lifetimeStart = GetTickCount();
    // 25,000 of the 60,000 milliseconds have passed, which leaves 35,000. At exactly 60,000 the
    // answer is 0, so the update that ends the page is due at that tick and not one later.
    EXPECT_EQ(output.UnchangedFor(lifetimeStart + 25'000), 35'000u) << "the page's lifetime runs";
    EXPECT_EQ(output.UnchangedFor(lifetimeStart + 60'000), 0u) << "the next update ends it";
    // A pending change outranks the time left: the answer is 0 although the lifetime has not run
    // out.
    page.SetOrigin(2, 0);
    EXPECT_EQ(unchanged(), 0u) << "the page changed, with its lifetime running";
    output.Present();
    // Ends the lifetime again; otherwise the remaining time would be returned below instead of
    // Forever.
    page.SetExpiration(CLCDPage::NeverExpires);

    page.SetOrigin(3, 0);
    fake->SetSendStatus(RPC_S_PROTOCOL_ERROR);
    output.Present();
    EXPECT_EQ(unchanged(), 0u) << "the frame was lost";
    fake->SetSendStatus(0);
    output.Present();
    ASSERT_EQ(unchanged(), kForever);

    output.drawEveryTick = TRUE;
    EXPECT_EQ(unchanged(), 0u) << "drawing every tick";
    output.drawEveryTick = FALSE;

    output.CloseDevice();
    EXPECT_EQ(unchanged(), 0u) << "closed with its context saved: reopened on every update";
    // Clearing the type by hand leaves the output as a device removal does: closed, with nothing
    // to reopen.
    output.openContext.deviceType = 0;
    EXPECT_EQ(unchanged(), kForever) << "closed for good";
}

TEST_F(CLCDOutputTest, PresentWithNothingToShowDrawsAndSendsNothing)
{
    struct Case {
        const char* what;
        bool open;
        bool page;
        DWORD priority;
    };
    // Each row takes away one of the three things a send needs: a page, an open device and a
    // priority other than off.
    const Case cases[] = {
        {"no page", true, false, PriorityDefault},
        {"closed device", false, true, PriorityDefault},
        {"priority off", true, true, PriorityOff},
    };
    for (const Case& c : cases) {
        CLCDOutput quiet;
        quiet.surface = &monoSurface;
        quiet.priority = c.priority;
        if (c.page)
            quiet.currentPage = &page;
        if (c.open) {
            ASSERT_TRUE(quiet.Open(MonoContext()));
        }
        fake->ClearCalls();
        log.clear();
        // Present returns TRUE when it has nothing to do; FALSE is kept for a send that cost the
        // output its device.
        EXPECT_TRUE(quiet.Present()) << c.what;
        EXPECT_THAT(log, IsEmpty()) << c.what;
        EXPECT_THAT(fake->Calls(), IsEmpty()) << c.what;
    }
}

// An output that declines every frame it is offered.
class DecliningOutput : public RecordingOutput {
public:
    using RecordingOutput::RecordingOutput;
    // Present asks this after drawing and before sending. The offered bitmap is remembered so that
    // the test can compare it with the surface's own.
    BOOL CanSend(DeviceBitmap* bitmap) override
    {
        offered = bitmap;
        return FALSE;
    }
    DeviceBitmap* offered = nullptr;
};

TEST_F(CLCDOutputTest, DeclinedFrameIsDrawnButNotSent)
{
    DecliningOutput declining(log);
    declining.surface = &monoSurface;
    declining.currentPage = &page;
    ASSERT_TRUE(declining.Open(MonoContext()));
    fake->ClearCalls();
    log.clear();

    EXPECT_TRUE(declining.Present());
    EXPECT_THAT(log, ElementsAre("begin", "clear", "draw A", "end", "bitmap"));
    // The qualified call skips virtual dispatch, so an override in the recording surface is not
    // run.
    EXPECT_EQ(declining.offered, monoSurface.CLCDGfxMono::GetDeviceBitmap()) << "offered the drawn frame";
    EXPECT_THAT(fake->Calls(), IsEmpty());
    EXPECT_EQ(declining.device, 100) << "a declined frame is no failed send";
}

// Pairs the status of a send with the value HandleSendResult makes of it and with whether the
// device survives. Success and a protocol error keep the device open; the other statuses listed
// close it.
struct SendCase {
    DWORD status;
    DWORD result;
    bool staysOpen;
};

class CLCDOutputSendTest : public CLCDOutputTest, public ::testing::WithParamInterface<SendCase> {};

TEST_P(CLCDOutputSendTest, SendResultDecidesWhetherTheDeviceStays)
{
    const SendCase& c = GetParam();
    OpenMono();
    ShowPage();
    fake->SetSendStatus(c.status);

    EXPECT_EQ(output.Present(), c.staysOpen ? TRUE : FALSE);
    EXPECT_EQ(output.device, c.staysOpen ? 100 : -1);
    // The entry is counted, not matched against the whole log, because Present has also logged its
    // drawing.
    EXPECT_EQ(std::count(log.begin(), log.end(), "closing 100"), c.staysOpen ? 0 : 1);
    EXPECT_EQ(output.openContext.deviceType, DeviceTypeMono) << "kept, so that the connection reopens";

    // A separate output that was never opened lets the returned value be checked without a device
    // to close.
    CLCDOutput direct;
    EXPECT_EQ(direct.HandleSendResult(c.status), c.result);
}

// A non-zero status comes back with the top bit set: 1728 is 0x6C0 and gives 0x800006C0, 1167 is
// 0x48F and gives 0x8000048F, and 31 gives 0x8000001F. Zero stays zero.
INSTANTIATE_TEST_SUITE_P(Statuses, CLCDOutputSendTest,
                         ::testing::Values(SendCase{0, 0, true}, SendCase{RPC_S_PROTOCOL_ERROR, 0x800006C0u, true},
                                           SendCase{ERROR_DEVICE_NOT_CONNECTED, 0x8000048Fu, false},
                                           SendCase{31, 0x8000001Fu, false}));

// The word before, the word after and the page calls expected between them. The text in what also
// becomes part of the test's name, so it has to be unique and alphanumeric.
struct ButtonCase {
    const char* what;
    bool color;
    DWORD before;
    DWORD after;
    std::vector<std::string> calls;
};

class CLCDOutputButtonTest : public CLCDOutputTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(CLCDOutputButtonTest, ReportsTheEdgesOfItsOwnButtons)
{
    const ButtonCase& c = GetParam();
    // The surface decides which buttons belong to the output: the low four bits for monochrome,
    // higher ones for colour.
    if (c.color)
        output.surface = &colorSurface;
    ShowPage();
    // Set directly, so that the earlier word causes no page calls of its own.
    output.buttonState = c.before;

    output.OnSoftButtons(c.after);
    EXPECT_EQ(log, c.calls) << c.what;
    EXPECT_EQ(output.buttonState, c.after) << "the whole word is kept";
}

// Edges are the bits that differ, reported from the lowest up with presses and releases mixed.
// From 0x4100 to 0x0300, bit 0x100 is held and silent, 0x200 goes down and 0x4000 goes up, in that
// order.
INSTANTIATE_TEST_SUITE_P(
    Words, CLCDOutputButtonTest,
    ::testing::Values(ButtonCase{"MonoMoves", false, 0x1, 0x2, {"up 0x1", "down 0x2"}},
                      ButtonCase{"MonoIgnoresColorBits", false, 0x0, 0x10F00, {}},
                      ButtonCase{
                          "MonoAllInBitOrder", false, 0x0, 0xF, {"down 0x1", "down 0x2", "down 0x4", "down 0x8"}},
                      ButtonCase{"ColorIgnoresMonoBits", true, 0x1, 0x2, {}},
                      ButtonCase{"ColorMoves", true, 0x4100, 0x0300, {"down 0x200", "up 0x4000"}},
                      ButtonCase{"Held", true, 0x200, 0x200, {}}),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.what); });

TEST_F(CLCDOutputTest, ButtonsWithoutAPageOnlyUpdateTheWord)
{
    output.OnSoftButtons(SoftButtonMono2);
    EXPECT_THAT(log, IsEmpty());
    // The word is kept even with nobody to tell, because the next word's edges are worked out
    // against it.
    EXPECT_EQ(output.buttonState, DWORD(SoftButtonMono2));
}

TEST_F(CLCDOutputTest, AButtonHeldAcrossAReopenGoesDownAgain)
{
    ShowPage();
    OpenMono();
    output.OnSoftButtons(SoftButtonMono1);
    // Opening resets the stored word to 0, so the same word 0x2 counts as a new press afterwards;
    // without the reset it would be a held button and stay silent.
    ASSERT_TRUE(output.Open(MonoContext()));
    output.OnSoftButtons(SoftButtonMono1);
    EXPECT_THAT(log, ElementsAre("down 0x2", "closing 100", "opened 101", "down 0x2"));
}

TEST_F(CLCDOutputTest, UpdateReachesOnlyTheCurrentPage)
{
    RecordingPage other{log, "B"};
    ShowPage();
    // Being among the output's objects is not enough to be updated; the page must be the current
    // one.
    output.AddObject(&other);
    output.OnUpdate(1234);
    EXPECT_THAT(log, ElementsAre("update A 1234"));
}

TEST_F(CLCDOutputTest, ExpiredPageGivesWayToTheFirstLivePageSkippingNonPages)
{
    // A plain object among the pages: the search has to recognise that it is no page before it can
    // ask about expiry.
    CLCDBase notAPage;
    RecordingPage expiredToo{log, "B"};
    RecordingPage live{log, "C"};
    expiredToo.expired = true;
    ShowPage();
    output.AddObject(&notAPage);
    output.AddObject(&expiredToo);
    output.AddObject(&live);
    OpenMono();

    page.expired = true;
    output.OnUpdate(5);
    EXPECT_EQ(output.currentPage, &live);
    // The expiring page still gets its update first. The search then passes over the plain object
    // and the second expired page and activates C.
    EXPECT_THAT(log, ElementsAre("update A 5", "expired null", "activated C"));
    // Switching pages sends nothing by itself; the new page's frame is left to the next Present.
    EXPECT_THAT(fake->Calls(), IsEmpty());
}

TEST_F(CLCDOutputTest, WhenEveryPageHasExpiredOneBlankFrameGoesOutWithPriorityOff)
{
    ShowPage();
    OpenMono();
    // Puts a white pixel on the device first, so that the all-black frame checked later cannot be
    // this one.
    output.Present();
    ASSERT_GT(fake->LastFrame().pixels[0], 128);
    fake->ClearCalls();
    log.clear();

    page.expired = true;
    output.OnUpdate(5);
    EXPECT_EQ(output.currentPage, nullptr);
    EXPECT_THAT(log, ElementsAre("update A 5", "expired null", "all expired", "clear", "bitmap"));
    // The blank frame is sent from OnUpdate itself, with no page drawn. Present could not send it,
    // since it does nothing without a current page.
    EXPECT_THAT(fake->Calls(), ElementsAre("Send 100 format 1 priority 0"));
    FakeFrame frame = fake->LastFrame();
    EXPECT_EQ(std::count(frame.pixels.begin(), frame.pixels.end(), 0), LCD_MONO_PIXEL_BYTES) << "all black";

    fake->ClearCalls();
    log.clear();
    // With no current page left, neither call has anything to work on, so the blank frame is not
    // repeated.
    output.OnUpdate(6);
    EXPECT_TRUE(output.Present());
    EXPECT_THAT(log, IsEmpty());
    EXPECT_THAT(fake->Calls(), IsEmpty()) << "later ticks send nothing";
}

TEST_F(CLCDOutputTest, ExpiryOnAClosedDeviceSendsNothing)
{
    ShowPage();
    page.expired = true;
    output.OnUpdate(5);
    // Unlike on an open device, the surface is not even cleared, as there is nowhere to send it.
    EXPECT_THAT(log, ElementsAre("update A 5", "expired null", "all expired"));
    EXPECT_THAT(fake->Calls(), IsEmpty());
}

TEST_F(CLCDOutputTest, ShutdownAndDestructionCloseTheDevice)
{
    OpenMono();
    output.Shutdown();
    EXPECT_EQ(output.device, -1);
    EXPECT_EQ(output.openContext.deviceType, DeviceTypeMono) << "kept for the reopen";
    {
        // The scope ends with the device still open, so the "Close 101" expected below can come
        // only from the destructor.
        CLCDOutput temporary;
        ASSERT_TRUE(temporary.Open(MonoContext()));
    }
    EXPECT_THAT(fake->Calls(), ElementsAre("Close 100", "Open 1 on 10 -> 101", "Flag 101 0", "Close 101"));
}

}  // namespace
