// The facade on the fake LCD service: start-up with and without keyboards, the
// soft-button latch, and the order in which it takes itself down.

#include "lcd/facade/CEzLcd.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "lcd/device/CLCDOutput.h"
#include "lcd/facade/CEzLcdPage.h"
#include "tests/lcd/facade/FacadeFixture.h"

namespace {

// Leaves lcd uninitialized, so that each test can first choose the keyboards or a start failure
// that Initialize is to meet.
class CEzLcdTest : public FacadeFixture {};

// Pages are compared by address: the facade's current page must be the very one its output shows,
// and going to colour and back must return the first pointer, not a new page. No keyboard is
// plugged in, so both pages and the colour page's 320 x 240 size exist without a device.
TEST_F(CEzLcdTest, InitializesWithOnePagePerDeviceEachShownByItsOutput)
{
    ASSERT_EQ(lcd.Initialize(), S_OK);
    EXPECT_EQ(service.ConnectedName(), u"Orvane Kestro Airfields Info");

    CLCDConnection* connection = lcd.GetConnection();
    // The monochrome device is left selected.
    CEzLcdPage* monoPage = lcd.GetCurrentPage();
    // Stops the test on null, because the page is dereferenced below.
    ASSERT_NE(monoPage, nullptr);
    EXPECT_EQ(connection->GetMonoOutput()->currentPage, monoPage);
    EXPECT_EQ(monoPage->facade, &lcd);

    lcd.SelectDevice(DeviceTypeColor);
    CEzLcdPage* colorPage = lcd.GetCurrentPage();
    ASSERT_NE(colorPage, nullptr);
    EXPECT_NE(colorPage, monoPage);
    EXPECT_EQ(connection->GetColorOutput()->currentPage, colorPage);
    EXPECT_EQ(colorPage->GetSize().cx, 320);
    EXPECT_EQ(colorPage->GetSize().cy, 240);

    lcd.SelectDevice(DeviceTypeMono);
    EXPECT_EQ(lcd.GetCurrentPage(), monoPage);
}

TEST_F(CEzLcdTest, WithBothKeyboardsPluggedInEachGetsItsPageOnceAndThenOnlyWhatChanged)
{
    // Has to come before Initialize: these are the keyboards that the connect itself announces.
    service.PlugBeforeConnect({DeviceTypeMono, DeviceTypeColor});
    ASSERT_EQ(lcd.Initialize(), S_OK);
    // The arrivals come from the service's own thread. Without the wait, the first Update could
    // run before one of them, and the count for tick 1 would be 0 instead of 1.
    service.WaitDelivered();
    lcd.SelectDevice(DeviceTypeColor);
    // Added before the first Update, so it belongs to the colour page's first frame and does not
    // count as a change on ticks 2 and 3.
    CLCDBase* colorText = lcd.AddText(EZ_STATIC_TEXT, 1, DT_LEFT, 100, 0);
    for (int tick = 1; tick <= 3; ++tick) {
        lcd.Update();
        EXPECT_EQ(service.FramesSent(DeviceTypeMono), 1) << "tick " << tick;
        EXPECT_EQ(service.FramesSent(DeviceTypeColor), 1) << "tick " << tick;
    }
    // Changes the colour page only: its count goes from 1 to 2, while the monochrome count stays
    // at 1.
    lcd.SetText(colorText, u"118.70");
    lcd.Update();
    EXPECT_EQ(service.FramesSent(DeviceTypeMono), 1);
    EXPECT_EQ(service.FramesSent(DeviceTypeColor), 2);
    lcd.SetText(colorText, u"118.70");
    lcd.Update();
    EXPECT_EQ(service.FramesSent(DeviceTypeColor), 2) << "the same text again";
}

TEST_F(CEzLcdTest, InitializesWithoutKeyboardAndShowsThePageOnceOneArrives)
{
    // The absence of a keyboard is no failure: Initialize still succeeds and there is a page to
    // build on. The Update that follows must get by without a device, and the page drawn meanwhile
    // goes out once on the first Update after the arrival.
    ASSERT_EQ(lcd.Initialize(), S_OK);
    EXPECT_NE(lcd.GetCurrentPage(), nullptr);
    lcd.Update();
    EXPECT_EQ(service.DeviceOf(DeviceTypeMono), -1);

    service.Plug(DeviceTypeMono);
    lcd.Update();
    EXPECT_EQ(service.FramesSent(DeviceTypeMono), 1);
    EXPECT_EQ(service.DeviceOf(DeviceTypeColor), -1);
}

// The tray tip says "no LCD found" from this.
TEST_F(CEzLcdTest, HasAnOpenDeviceWhileAKeyboardOfEitherTypeIsOpen)
{
    EXPECT_FALSE(lcd.HasOpenDevice()) << "before Initialize";
    ASSERT_EQ(lcd.Initialize(), S_OK);
    lcd.Update();
    EXPECT_FALSE(lcd.HasOpenDevice()) << "no keyboard";

    service.Plug(DeviceTypeColor);
    lcd.Update();
    EXPECT_TRUE(lcd.HasOpenDevice()) << "the colour keyboard";
    // Arrival and removal both fall before one Update, so the answer afterwards can only come from
    // the monochrome keyboard.
    service.Plug(DeviceTypeMono);
    service.Unplug(DeviceTypeColor);
    lcd.Update();
    EXPECT_TRUE(lcd.HasOpenDevice()) << "the monochrome keyboard";
    service.Unplug(DeviceTypeMono);
    lcd.Update();
    EXPECT_FALSE(lcd.HasOpenDevice()) << "both unplugged";
}

TEST_F(CEzLcdTest, ServiceThatCannotStartFailsAndLeavesNoPages)
{
    // Must precede Initialize, which is where the service is started. After the failure no page
    // exists for either device, so selecting one changes nothing and AddText has nowhere to put
    // its text and returns null.
    service.FailStart();
    EXPECT_EQ(lcd.Initialize(), E_FAIL);
    EXPECT_EQ(lcd.GetCurrentPage(), nullptr);
    lcd.SelectDevice(DeviceTypeColor);
    EXPECT_EQ(lcd.GetCurrentPage(), nullptr);
    EXPECT_EQ(lcd.AddText(EZ_STATIC_TEXT, EZ_SIZE_SMALL, DT_LEFT, 50, 0), nullptr);

    // Compares the number of logged calls before and after, since the failed start has already
    // left entries in the log.
    int calls = static_cast<int>(service.Calls().size());
    lcd.Update();
    EXPECT_EQ(static_cast<int>(service.Calls().size()), calls) << "Update must not reach the service";
}

// Settled: the next updates would do nothing until the service reports
// something. Every report wakes the facade's owner from the service's thread.
TEST_F(CEzLcdTest, SettledUntilTheServiceReportsAndEveryReportWakes)
{
    // UnchangedFor answers 0 when the next Update has something to do and Forever when only a
    // report from the service could change anything.
    const auto settled = [this] { return lcd.UnchangedFor(GetTickCount()) == CLCDBase::Forever; };
    // Atomic because the wake-up runs on the service's thread while the test's thread reads the
    // count.
    std::atomic<int> wakeUps{0};
    // Set before Initialize, or the wake-up for the first arrival would be missed.
    lcd.SetWakeUp([&wakeUps] { ++wakeUps; });
    EXPECT_EQ(lcd.UnchangedFor(GetTickCount()), 0u) << "before Initialize";
    service.PlugBeforeConnect({DeviceTypeMono, DeviceTypeColor});
    ASSERT_EQ(lcd.Initialize(), S_OK);
    service.WaitDelivered();
    EXPECT_EQ(wakeUps, 1) << "the second arrival came before the update that reads both";
    lcd.Update();
    EXPECT_TRUE(settled()) << "both pages shown, nothing on them moves";

    // One press takes four Updates' worth of states: the word waits (0), it is latched and held
    // (0), the release is latched but the latch before it still had the button (0), and only one
    // more Update, with nothing held in either, settles the facade.
    const int beforePress = wakeUps;
    service.Press(DeviceTypeColor, SoftButtonColor1);
    EXPECT_EQ(wakeUps, beforePress + 1);
    EXPECT_EQ(lcd.UnchangedFor(GetTickCount()), 0u) << "a word that the next latch takes";
    lcd.Update();
    EXPECT_EQ(lcd.UnchangedFor(GetTickCount()), 0u) << "held";
    service.Press(DeviceTypeColor, 0);
    lcd.Update();
    EXPECT_EQ(lcd.UnchangedFor(GetTickCount()), 0u) << "released, the handlers still see the edge";
    lcd.Update();
    EXPECT_TRUE(settled());

    const int beforeUnplug = wakeUps;
    service.Unplug(DeviceTypeMono);
    EXPECT_EQ(wakeUps, beforeUnplug + 1);
    EXPECT_EQ(lcd.UnchangedFor(GetTickCount()), 0u) << "the removal is queued";
    lcd.Update();
    EXPECT_TRUE(settled()) << "an unplugged keyboard is not waited for";

    // Unlike an unplugged keyboard, a lost connection keeps the facade busy, as nothing would
    // report to it until it has connected again.
    service.LoseConnection();
    lcd.Update();
    EXPECT_EQ(lcd.UnchangedFor(GetTickCount()), 0u) << "every update tries to connect again";
}

// A service that floods the facade with words wakes its owner once until the
// next update, which reads the newest word; after it, the next report wakes
// again.
TEST_F(CEzLcdTest, AFloodOfReportsWakesTheOwnerOnceAnUpdate)
{
    std::atomic<int> wakeUps{0};
    lcd.SetWakeUp([&wakeUps] { ++wakeUps; });
    service.PlugBeforeConnect({DeviceTypeMono, DeviceTypeColor});
    ASSERT_EQ(lcd.Initialize(), S_OK);
    service.WaitDelivered();
    lcd.Update();
    // Each round sends 10001 words and expects one wake-up. The loop alternates between Color1 and
    // 0 and ends on 0 (i = 9999), so a latch of Color4 alone shows that the last word won and that
    // older ones were not merged into it.
    for (int round = 1; round <= 3; ++round) {
        const int before = wakeUps;
        for (int i = 0; i < 10000; ++i) {
            service.Press(DeviceTypeColor, (i % 2 == 0) ? SoftButtonColor1 : 0);
        }
        service.Press(DeviceTypeColor, SoftButtonColor4);
        EXPECT_EQ(wakeUps, before + 1) << "round " << round;
        lcd.Update();
        lcd.SelectDevice(DeviceTypeColor);
        EXPECT_EQ(lcd.GetCurrentButtons(), static_cast<DWORD>(SoftButtonColor4)) << "the newest word, round " << round;
        // The release causes a wake-up of its own, and the Update after it makes the facade ready
        // to wake again. Without that Update the next round would begin with a wake-up still
        // pending and count none.
        service.Press(DeviceTypeColor, 0);
        lcd.Update();
    }
}

// --- the soft-button latch ----------------------------------------------

class ButtonLatchTest : public FacadeFixture {
protected:
    // Both keyboards are plugged in after Initialize, and the Update opens them. Each test
    // therefore starts with open devices and a latch without buttons.
    void SetUp() override
    {
        ASSERT_EQ(lcd.Initialize(), S_OK);
        service.Plug(DeviceTypeMono);
        service.Plug(DeviceTypeColor);
        lcd.Update();
    }

    // The indices that report a press now.
    std::vector<int> Triggered()
    {
        // Covers all eleven indices, 0 to 3 on the monochrome and 4 to 10 on the colour keyboard.
        // The result is in ascending order, which expectations such as {3, 5} rely on.
        std::vector<int> indices;
        for (int index = 0; index <= 10; ++index) {
            if (lcd.ButtonTriggered(index)) {
                indices.push_back(index);
            }
        }
        return indices;
    }
};

using Indices = std::vector<int>;

// SetUp has already run one Update; what counts here is the first one after the words. 0xF and
// 0x7F00 hold down every button of both keyboards, yet neither query may see them before an Update
// latches them.
TEST_F(ButtonLatchTest, NothingIsTriggeredBeforeTheFirstUpdate)
{
    service.Press(DeviceTypeMono, 0xF);
    service.Press(DeviceTypeColor, 0x7F00);
    EXPECT_EQ(Triggered(), Indices{});
    EXPECT_EQ(lcd.GetCurrentButtons(), 0u);
}

// A press is a bit that is in the newest latch but was not in the one before. Mono2 therefore
// gives {2} after the first Update and nothing while it stays down, although GetCurrentButtons
// goes on reporting it. Only a latched release makes the next press count.
TEST_F(ButtonLatchTest, HeldButtonIsTriggeredOnExactlyOneTick)
{
    service.Press(DeviceTypeMono, SoftButtonMono2);
    lcd.Update();
    EXPECT_EQ(Triggered(), Indices{2});
    for (int tick = 0; tick < 3; ++tick) {
        lcd.Update();
        EXPECT_EQ(Triggered(), Indices{}) << "tick " << tick << " while held";
        EXPECT_EQ(lcd.GetCurrentButtons(), static_cast<DWORD>(SoftButtonMono2));
    }

    service.Press(DeviceTypeMono, 0);
    lcd.Update();
    EXPECT_EQ(Triggered(), Indices{});
    service.Press(DeviceTypeMono, SoftButtonMono2);
    lcd.Update();
    EXPECT_EQ(Triggered(), Indices{2}) << "a new press after a release";
}

TEST_F(ButtonLatchTest, PressAndReleaseBetweenTwoUpdatesIsLost)
{
    lcd.Update();
    // The second word replaces the first before any Update reads it, so the latch goes from 0 to 0
    // and shows no edge. Buttons are sampled once an Update, not queued.
    service.Press(DeviceTypeColor, SoftButtonColor1);
    service.Press(DeviceTypeColor, 0);
    lcd.Update();
    EXPECT_EQ(Triggered(), Indices{});
    EXPECT_EQ(lcd.GetCurrentButtons(), 0u);
}

TEST_F(ButtonLatchTest, EachIndexReadsItsOwnBit)
{
    struct Case {
        int index;
        int deviceType;
        DWORD bit;
    };
    // The colour indices do not follow the bit order: 6 and 7 are 0x1000 and 0x2000, while 8 and 9
    // are 0x0400 and 0x0800. The index cannot be turned into a bit by shifting. The bits are
    // written out as numbers so that the expectation does not depend on the SoftButton constants.
    const Case cases[] = {
        {0, DeviceTypeMono, 0x0001},  {1, DeviceTypeMono, 0x0002},   {2, DeviceTypeMono, 0x0004},
        {3, DeviceTypeMono, 0x0008},  {4, DeviceTypeColor, 0x0100},  {5, DeviceTypeColor, 0x0200},
        {6, DeviceTypeColor, 0x1000}, {7, DeviceTypeColor, 0x2000},  {8, DeviceTypeColor, 0x0400},
        {9, DeviceTypeColor, 0x0800}, {10, DeviceTypeColor, 0x4000},
    };
    for (const Case& c : cases) {
        service.Press(c.deviceType, c.bit);
        lcd.Update();
        EXPECT_EQ(Triggered(), Indices{c.index}) << "bit 0x" << std::hex << c.bit;
        // Released and latched, so that the next case starts with nothing held on either keyboard.
        service.Press(c.deviceType, 0);
        lcd.Update();
    }
}

// Each keyboard's word replaces only its own part of the latch. With the bits of the table above,
// it goes from 0x2000 to 0x2008 when Mono3 joins, back to 0x2000 on its release, and to 0x2100
// when Color0 joins; only 0x0100 is new then, which is index 4.
TEST_F(ButtonLatchTest, ChangeOnOneKeyboardKeepsTheButtonsHeldOnTheOther)
{
    service.Press(DeviceTypeColor, SoftButtonColor5);
    lcd.Update();
    EXPECT_EQ(Triggered(), Indices{7});

    service.Press(DeviceTypeMono, SoftButtonMono3);
    lcd.Update();
    EXPECT_EQ(Triggered(), Indices{3});
    EXPECT_EQ(lcd.GetCurrentButtons(), static_cast<DWORD>(SoftButtonColor5 | SoftButtonMono3));

    service.Press(DeviceTypeMono, 0);
    lcd.Update();
    EXPECT_EQ(lcd.GetCurrentButtons(), static_cast<DWORD>(SoftButtonColor5)) << "colour button still held";

    // The colour keyboard adds a button: only the new one is a press.
    service.Press(DeviceTypeColor, SoftButtonColor5 | SoftButtonColor0);
    lcd.Update();
    EXPECT_EQ(Triggered(), Indices{4});
}

// Both keyboards report on the service's thread while the applet's thread
// latches: the lock keeps the words whole, and once the reports stop the latch
// holds the newest word of each keyboard.
TEST_F(ButtonLatchTest, WordsReportedDuringUpdatesEndInTheNewestOfEachKeyboard)
{
    constexpr DWORD kReports = 600;
    for (DWORD report = 1; report <= kReports; ++report) {
        // The monochrome word fills bits 0 to 3 and the colour word bits 8 to 14, so the two never
        // overlap. Update may run before, between or after their delivery, so nothing is checked
        // inside the loop.
        service.PressLater(DeviceTypeMono, report & 0xF);
        service.PressLater(DeviceTypeColor, (report & 0x7F) << 8);
        lcd.Update();
    }
    // Without this wait the last words could still be queued when the final Update latches.
    service.WaitDelivered();
    lcd.Update();
    // For 600 (0x258) the monochrome part is 0x8 and the colour part 0x58 shifted to 0x5800,
    // together 0x5808.
    EXPECT_EQ(lcd.GetCurrentButtons(), (kReports & 0xF) | ((kReports & 0x7F) << 8));
}

TEST_F(ButtonLatchTest, UnpluggedKeyboardHoldsNoButtons)
{
    service.Press(DeviceTypeColor, SoftButtonColor4);
    lcd.Update();
    ASSERT_EQ(lcd.GetCurrentButtons(), static_cast<DWORD>(SoftButtonColor4));

    // No release word is ever sent; the removal alone has to clear the keyboard's bits.
    service.Unplug(DeviceTypeColor);
    lcd.Update();
    EXPECT_EQ(lcd.GetCurrentButtons(), 0u);
}

// A keyboard opened again under a new handle reports its held buttons once
// more; that is no second press. The reopen comes in one pass after a failed
// send, and over two after a lost connection.
TEST_F(ButtonLatchTest, AButtonHeldAcrossAReopenIsPressedOnce)
{
    // The two ways to get a new handle. The lambdas capture nothing, so that they convert to plain
    // function pointers, and receive the fixture's objects as arguments.
    const struct {
        const char* how;
        void (*reopen)(FakeKeyboards&, CEzLcd&);
    } reopens[] = {
        {"a failed send",
         [](FakeKeyboards& keyboards, CEzLcd& facade) {
             keyboards.AnswerSends(ERROR_DEVICE_NOT_CONNECTED);
             // Only a frame can fail: both pages get something new to show.
             for (int type : {DeviceTypeMono, DeviceTypeColor}) {
                 facade.SelectDevice(type);
                 facade.AddText(EZ_STATIC_TEXT, 1, DT_LEFT, 40, 0);
             }
             facade.Update();
             // The scripted answer stays in force until it is replaced, so sends have to succeed
             // again before the ticks that follow.
             keyboards.AnswerSends(0);
         }},
        {"a lost connection",
         [](FakeKeyboards& keyboards, CEzLcd& facade) {
             keyboards.LoseConnection();
             // The first Update takes in the loss, the second connects again and has the keyboards
             // open under new handles.
             facade.Update();
             facade.Update();
         }},
    };
    for (const auto& reopen : reopens) {
        service.Press(DeviceTypeMono, SoftButtonMono3);
        service.Press(DeviceTypeColor, SoftButtonColor1);
        lcd.Update();
        ASSERT_EQ(Triggered(), (Indices{3, 5})) << reopen.how;
        // The old handles are kept to prove that a reopen took place; without that check the test
        // would pass even if nothing had been reopened.
        const int monoBefore = service.DeviceOf(DeviceTypeMono);
        const int colorBefore = service.DeviceOf(DeviceTypeColor);

        reopen.reopen(service, lcd);
        EXPECT_EQ(Triggered(), Indices{}) << reopen.how;
        ASSERT_NE(service.DeviceOf(DeviceTypeMono), monoBefore) << reopen.how << ": reopened";
        ASSERT_NE(service.DeviceOf(DeviceTypeColor), colorBefore) << reopen.how << ": reopened";
        // The held buttons are reported again under the new handles before the next Update. They
        // show up in GetCurrentButtons but must not trigger a second time.
        service.Press(DeviceTypeMono, SoftButtonMono3);
        service.Press(DeviceTypeColor, SoftButtonColor1);
        for (int tick = 0; tick < 3; ++tick) {
            lcd.Update();
            EXPECT_EQ(Triggered(), Indices{}) << reopen.how << ", tick " << tick;
            EXPECT_EQ(lcd.GetCurrentButtons(), static_cast<DWORD>(SoftButtonMono3 | SoftButtonColor1)) << reopen.how;
        }

        // Shows that words from the new handles are heeded, and leaves nothing held for the next
        // way of reopening.
        service.Press(DeviceTypeMono, 0);
        service.Press(DeviceTypeColor, 0);
        lcd.Update();
        EXPECT_EQ(lcd.GetCurrentButtons(), 0u) << reopen.how << ": released under the new handles";
    }
}

// A keyboard away holds nothing, so a repeat button held when the connection
// went does not act on its own; released while away, it is not held after the
// reopen either, and its next press counts.
TEST_F(ButtonLatchTest, AButtonReleasedWhileItsKeyboardIsAwayIsFreeAfterTheReopen)
{
    service.Press(DeviceTypeColor, SoftButtonColor5);
    lcd.Update();
    ASSERT_EQ(Triggered(), Indices{7});

    service.LoseConnection();
    lcd.Update();
    EXPECT_EQ(lcd.GetCurrentButtons(), 0u) << "away";
    // One Update reopens the keyboard and another passes while it is open and silent. That silent
    // Update sets this case apart from the test above, where the held word arrives before it, and
    // is why the same button counts as a new press below.
    lcd.Update();
    lcd.Update();
    EXPECT_EQ(lcd.GetCurrentButtons(), 0u) << "reopened without a word";
    EXPECT_EQ(Triggered(), Indices{});

    service.Press(DeviceTypeColor, SoftButtonColor5);
    lcd.Update();
    EXPECT_EQ(Triggered(), Indices{7}) << "a new press";
}

// --- taking down ---------------------------------------------------------

// Records when it is deleted, into the same log as the service's calls.
class LoggedObject : public CLCDBase {
public:
    // Keeps a reference to the log, which must outlive the object. A page that is given one
    // deletes it.
    LoggedObject(FakeKeyboards& log, std::string name) : log(log), name(std::move(name)) {}
    ~LoggedObject() override { log.Log(name + " deleted"); }

private:
    FakeKeyboards& log;
    std::string name;
};

// Records each page it is shown.
class LoggedOutput : public CLCDOutput {
public:
    LoggedOutput(FakeKeyboards& log, std::string name) : log(log), name(std::move(name)) {}
    void OnPageActivated(CLCDPage* page) override
    {
        // Also records whether currentPage was already set to the page when the call came.
        log.Log(name + " shows " + std::string(page == currentPage ? "its current page" : "another page"));
        shown.push_back(page);
    }

    // Borrowed pointers, kept only to be compared with the facade's pages.
    std::vector<CLCDPage*> shown;

private:
    FakeKeyboards& log;
    std::string name;
};

class LoggedConnection : public CLCDConnection {
public:
    explicit LoggedConnection(FakeKeyboards& log) : log(log) {}
    // A derived destructor's body runs before the base's destructor. The entry therefore marks the
    // start of the deletion, and service calls logged before it must come from a shutdown made
    // earlier, not from the base destructor.
    ~LoggedConnection() override { log.Log("connection deleted"); }
    CLCDOutput* CreateMonoOutput() override { return new LoggedOutput(log, "mono"); }
    CLCDOutput* CreateColorOutput() override { return new LoggedOutput(log, "colour"); }

private:
    FakeKeyboards& log;
};

class LoggedFacade : public CEzLcd {
public:
    explicit LoggedFacade(FakeKeyboards& log) : log(log) {}
    // Initialize obtains its connection through this virtual function, which puts the logging
    // connection and outputs in place of the usual ones. They hold their own references to the
    // log, so they can still write to it when LoggedFacade's members are gone and the base
    // destructor runs.
    CLCDConnection* CreateConnection() override { return new LoggedConnection(log); }

private:
    FakeKeyboards& log;
};

TEST_F(CEzLcdTest, ColourPageIsShownFirstAndTheMonochromeDeviceIsLeftSelected)
{
    LoggedFacade facade(service);
    ASSERT_EQ(facade.Initialize(), S_OK);
    // Selecting a device while showing its page leaves the last one selected, so the monochrome
    // page has to come second.
    const std::vector<std::string> expected{"Start", "Connect 10", "colour shows its current page",
                                            "mono shows its current page"};
    EXPECT_EQ(service.Calls(), expected);

    // The casts hold because LoggedConnection creates both outputs as LoggedOutput.
    auto* mono = static_cast<LoggedOutput*>(facade.GetConnection()->GetMonoOutput());
    auto* colour = static_cast<LoggedOutput*>(facade.GetConnection()->GetColorOutput());
    EXPECT_EQ(facade.GetCurrentDevice(), mono);
    EXPECT_EQ(mono->shown, std::vector<CLCDPage*>{facade.GetCurrentPage()});
    facade.SelectDevice(DeviceTypeColor);
    // Still a single entry: SelectDevice changes the facade's selection without activating the
    // page again.
    EXPECT_EQ(colour->shown, std::vector<CLCDPage*>{facade.GetCurrentPage()});
}

TEST_F(CEzLcdTest, DestructionDeletesPagesThenShutsTheConnectionDownThenDeletesIt)
{
    std::string monoDevice;
    std::string colorDevice;
    {
        LoggedFacade facade(service);
        ASSERT_EQ(facade.Initialize(), S_OK);
        service.Plug(DeviceTypeMono);
        service.Plug(DeviceTypeColor);
        facade.Update();
        // Saved while the devices are open, because the handles can no longer be asked for once
        // the facade is gone.
        monoDevice = std::to_string(service.DeviceOf(DeviceTypeMono));
        colorDevice = std::to_string(service.DeviceOf(DeviceTypeColor));
        // Built colour first, so that only the destructor's own order can
        // put the monochrome page's objects first.
        facade.SelectDevice(DeviceTypeColor);
        facade.GetCurrentPage()->AddObject(new LoggedObject(service, "colour object"));
        facade.SelectDevice(DeviceTypeMono);
        facade.GetCurrentPage()->AddObject(new LoggedObject(service, "mono object"));
        // Last step in the block, so that the log holds nothing but what the destructor does at
        // the closing brace.
        service.ClearCalls();
    }
    // Pages go monochrome first, devices colour first. Devices are closed before the disconnect
    // and the disconnect precedes the stop, as each step needs what the next one takes away.
    const std::vector<std::string> expected{
        "mono object deleted", "colour object deleted", "Close " + colorDevice,
        "Close " + monoDevice, "Disconnect 10",         "Stop",
        "connection deleted",
    };
    EXPECT_EQ(service.Calls(), expected);
}

TEST_F(CEzLcdTest, DestructionAfterAFailedStartDeletesTheConnection)
{
    service.FailStart();
    {
        LoggedFacade facade(service);
        ASSERT_EQ(facade.Initialize(), E_FAIL);
        // Drops the entries of the failed start. It would also drop a deletion made inside
        // Initialize, so the expected line proves that the connection object lived on until the
        // facade's destructor.
        service.ClearCalls();
    }
    EXPECT_EQ(service.Calls(), std::vector<std::string>{"connection deleted"}) << "nothing reaches the service";
}

}  // namespace
