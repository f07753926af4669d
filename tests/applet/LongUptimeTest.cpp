// Weeks in the tray, on the virtual clock: the applet starts 6 s before the
// tick count wraps and runs to 24.9 days of uptime (2^31 ms, where signed
// differences of ticks turn over), 49.7 days (2^32 ms, the count back where it
// started) and 60 days, with ticks across each point and both keyboards away
// for an hour and for a day at each. Both pages keep showing, the scrolling
// texts scroll at their own speed, and presses still navigate.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lcd/device/CLCDConnection.h"
#include "lcd/device/CLCDOutput.h"
#include "lcd/objects/CLCDPage.h"
#include "lcd/objects/CLCDStreamingText.h"
#include "lcd/objects/CLCDText.h"
#include "tests/applet/AppletFixture.h"
#include "tests/lcd/facade/FacadeFixture.h"

namespace {

constexpr DWORD kStart = 0xFFFFFFFFu - 6000u + 1u;  // 6 s before the count wraps to 0
constexpr uint64_t kHour = 3'600'000;
constexpr uint64_t kDay = 24 * kHour;
constexpr DWORD kTick = CRididIdiVaroDlg::kTickMilliseconds;
// A restarted text waits more than 1500 ms before it scrolls.
constexpr int kSettleTicks = 60;
// The scrolling is measured over 4.5 s.
constexpr int kMeasureTicks = 150;

struct PagePeek : CLCDPage {
    static constexpr auto startTickMember = &PagePeek::startTick;
};

DWORD StartTickOf(CLCDPage& page)
{
    return page.*PagePeek::startTickMember;
}

// How far a scrolling text's band moves left, tick by tick, across a wrap of
// its head too (a tick wraps at most one piece).
class BandWatch {
public:
    explicit BandWatch(CLCDBase* object) : text(dynamic_cast<CLCDStreamingText*>(object)) {}

    void Look()
    {
        const std::vector<CLCDBase*>& pieces = PageChildren(*text);
        head = pieces.size() > 1 ? pieces[0] : nullptr;
        second = pieces.size() > 1 ? pieces[1] : nullptr;
        headX = head != nullptr ? head->GetLogicalOrigin().x : 0;
        secondX = second != nullptr ? second->GetLogicalOrigin().x : 0;
    }
    // The move since the last look; then looks again.
    int Moved()
    {
        const std::vector<CLCDBase*>& pieces = PageChildren(*text);
        int moved = -1;  // the band was rebuilt or is not there: no honest move
        if (head != nullptr && pieces.size() > 1) {
            if (pieces[0] == head) {
                moved = headX - head->GetLogicalOrigin().x;
            } else if (pieces[0] == second) {
                moved = secondX - second->GetLogicalOrigin().x;
            }
        }
        Look();
        return moved;
    }

    // Whether the first piece of the band is in the box, so that the box
    // shows text rather than a stretch of band that has left it.
    bool InTheBox() const
    {
        const std::vector<CLCDBase*>& pieces = PageChildren(*text);
        if (pieces.empty()) {
            return false;
        }
        auto* first = static_cast<CLCDText*>(pieces[0]);
        const int x = first->GetLogicalOrigin().x;
        return x <= 0 && x + first->GetLineExtent().cx > 0;
    }

    CLCDStreamingText* text;

private:
    CLCDBase* head = nullptr;
    CLCDBase* second = nullptr;
    int headX = 0;
    int secondX = 0;
};

class LongUptimeTest : public AppletFixture {
protected:
    using Step = std::function<void()>;

    // Steps run between ticks, one before each tick.
    void Then(Step step) { plan.push_back(std::move(step)); }
    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i) {
            Then({});
        }
    }

    // Moves the clock forward to the tick `target` gives, in moves shorter
    // than 2^31 ms with a tick after each, as the timer of a clock that runs
    // on would see it.
    void JumpTo(const std::function<DWORD()>& target)
    {
        Then([this, target] {
            const DWORD distance = target() - clock.TickCount();
            clock.Advance(distance <= 0x40000000u ? distance : distance / 2);
        });
        Then([this, target] {
            const DWORD distance = target() - clock.TickCount();
            ASSERT_LT(distance, 0x80000000u) << "the clock only moves forward";
            clock.Advance(distance);
        });
    }

    DWORD AtUptime(uint64_t uptime) const { return static_cast<DWORD>(kStart + uptime); }

    // Lets a restarted text start to scroll, then measures both bands.
    void MeasureScrolling(const std::string& what)
    {
        Ticks(kSettleTicks);
        Then([this, what] {
            ASSERT_TRUE(monoBand->InTheBox()) << what << ": the monochrome text starts in its box";
            ASSERT_TRUE(colorBand->InTheBox()) << what << ": the colour text starts in its box";
            monoBand->Look();
            colorBand->Look();
            monoTravel = 0;
            colorTravel = 0;
        });
        for (int i = 0; i < kMeasureTicks; ++i) {
            Then([this, what, i] {
                const int mono = monoBand->Moved();
                const int color = colorBand->Moved();
                ASSERT_GE(mono, 0) << what << ", tick " << i << ": the monochrome band moved back or was rebuilt";
                ASSERT_GE(color, 0) << what << ", tick " << i << ": the colour band moved back or was rebuilt";
                ASSERT_TRUE(monoBand->InTheBox()) << what << ", tick " << i << ": the monochrome box is empty";
                ASSERT_TRUE(colorBand->InTheBox()) << what << ", tick " << i << ": the colour box is empty";
                monoTravel += mono;
                colorTravel += color;
            });
        }
        Then([this, what] {
            // 4.5 s at 15 px/s in steps of 10 px, and at 22 px/s in steps of 1 px.
            EXPECT_NEAR(monoTravel, 67.5, 10.0) << what << ": monochrome runways";
            EXPECT_NEAR(colorTravel, 99.0, 1.0) << what << ": colour notes";
        });
    }

    // Both keyboards go away for `length` and come back.
    void PauseKeyboards(uint64_t length, const std::string& what)
    {
        Then([this] {
            service.Unplug(DeviceTypeMono);
            service.Unplug(DeviceTypeColor);
            plugged = false;
        });
        Then([this, length] {
            clock.Advance(static_cast<DWORD>(length));
            service.Plug(DeviceTypeMono);
            service.Plug(DeviceTypeColor);
            plugged = true;
            reopened = true;
        });
        MeasureScrolling(what);
    }

    // A press and release that steps to the airfield `index`; the keyboard
    // pressed refreshes its own page.
    void Press(int deviceType, DWORD button, uint32_t index, const std::string& what)
    {
        Then([this, deviceType, button] { service.Press(deviceType, button); });
        Then([this, deviceType] { service.Press(deviceType, 0); });
        Then([this, index, what] { EXPECT_EQ(controller->CurrentIndex(), index) << what; });
    }

    // Each keyboard steps forward and back, so that both pages show the
    // airfield with the long texts again.
    void Navigate(const std::string& what)
    {
        Press(DeviceTypeMono, SoftButtonMono3, 2, what + ": monochrome forward");
        Press(DeviceTypeMono, SoftButtonMono2, 1, what + ": monochrome back");
        Press(DeviceTypeColor, SoftButtonColor1, 2, what + ": colour forward");
        Press(DeviceTypeColor, SoftButtonColor0, 1, what + ": colour back");
    }

    // Runs at a point of uptime: ticks from 3 s before it to well after, then
    // the two pauses and the presses.
    void AroundUptime(const std::function<DWORD()>& tickBeforeIt, const std::string& what)
    {
        JumpTo(tickBeforeIt);
        MeasureScrolling(what + ", across the point");
        PauseKeyboards(kHour, what + ", after an hour away");
        PauseKeyboards(kDay, what + ", after a day away");
        Navigate(what);
    }

    // After every tick with both keyboards in: each got at most one frame
    // (none when its screen did not change: it keeps showing the last one),
    // at the priority of a shown page, from the page it shows; on the tick
    // that opened them again, one each.
    void CheckTheLastTick(int tick)
    {
        if (tick == 0 || !plugged) {
            service.ClearCalls();
            return;
        }
        CLCDConnection* connection = controller->Lcd().GetConnection();
        const std::vector<std::string> calls = service.Calls();
        const std::string where = "tick " + std::to_string(tick) + " at " + std::to_string(clock.TickCount());
        ASSERT_NE(connection->GetMonoOutput()->currentPage, nullptr) << where;
        ASSERT_NE(connection->GetColorOutput()->currentPage, nullptr) << where;
        const int most = 1;
        const int least = reopened ? 1 : 0;
        reopened = false;
        ASSERT_LE(service.FramesSent(DeviceTypeMono), most) << where;
        ASSERT_LE(service.FramesSent(DeviceTypeColor), most) << where;
        ASSERT_GE(service.FramesSent(DeviceTypeMono), least) << where << ": the keyboard was plugged in again";
        ASSERT_GE(service.FramesSent(DeviceTypeColor), least) << where << ": the keyboard was plugged in again";
        for (const std::string& call : calls) {
            ASSERT_EQ(call.find("priority 0"), std::string::npos) << where << ": " << call;
        }
        service.ClearCalls();
    }

    std::vector<Step> plan;
    DWORD pageStart = 0;
    bool plugged = true;
    bool reopened = false;
    std::unique_ptr<BandWatch> monoBand;
    std::unique_ptr<BandWatch> colorBand;
    int monoTravel = 0;
    int colorTravel = 0;
};

TEST_F(LongUptimeTest, PagesScrollingAndPressesHoldFromTheWrapToSixtyDays)
{
    clock.Set(kStart);
    service.PlugBeforeConnect({DeviceTypeMono, DeviceTypeColor});
    MakeController(SourceFile("tests/applet/fixtures/three.xml"));

    // The second airfield's runways and notes are too wide for their boxes.
    Then([this] {
        CEzLcd& lcd = controller->Lcd();
        CLCDPage* mono = lcd.GetConnection()->GetMonoOutput()->currentPage;
        CLCDPage* color = lcd.GetConnection()->GetColorOutput()->currentPage;
        ASSERT_EQ(StartTickOf(*mono), StartTickOf(*color));
        pageStart = StartTickOf(*mono);
        monoBand = std::make_unique<BandWatch>(controller->Mono().m_monoRunways);
        colorBand = std::make_unique<BandWatch>(controller->Color().m_colorNotes);
    });
    // The keyboards announced at connect are open from the first tick on.
    Ticks(1);
    Press(DeviceTypeMono, SoftButtonMono3, 1, "monochrome forward");
    Press(DeviceTypeColor, SoftButtonColor1, 2, "colour forward");
    Press(DeviceTypeColor, SoftButtonColor0, 1, "colour back");
    MeasureScrolling("across the wrap of the tick count");
    AroundUptime([this] { return AtUptime(uint64_t{1} << 31) - 3000; }, "24.9 days");
    // Here the 100th tick after the jump comes 2^32 - 1 ms after the pages'
    // clocks started: the last tick before their elapsed time wraps.
    AroundUptime([this] { return pageStart - 1 - 100 * kTick; }, "49.7 days");
    AroundUptime([this] { return AtUptime(60 * kDay) - 3000; }, "60 days");

    Run(static_cast<int>(plan.size()), [this](int tick) {
        CheckTheLastTick(tick);
        if (tick < static_cast<int>(plan.size()) && plan[tick]) {
            plan[tick]();
        }
    });
    EXPECT_FALSE(shell.RanAway());
    // The steps come on every beat; the ticks sleep over some of them.
    EXPECT_GT(shell.TimerTicks(), 0);
    EXPECT_LT(shell.TimerTicks(), static_cast<int>(plan.size()));
}

}  // namespace
