// The outputs draw and send a page only when it changed, and the controller's
// ticks stop while nothing on the LCDs can change, and sleep over the beats
// on which only time could change something and does not. The screens must
// show exactly what they showed when every tick drew and sent both pages, on
// the same ticks: a scripted session (scrolling, navigation on both
// keyboards, a held repeat button, lost frames, a keyboard unplugged and
// plugged in again, the connection lost and made again, presses and a
// reload during a sleep) runs in both modes, and the frames the screens showed are compared
// one by one: device, pixels, order, priority and the time by which each
// appeared.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "lcd/device/CLCDOutput.h"
#include "lcd/device/LcdManager.h"
#include "tests/applet/AppletSession.h"

namespace {

constexpr int kTicks = 260;
constexpr DWORD kProtocolError = 1728;

using Script = std::function<void(FakeKeyboards&, int)>;

// The frames the screens showed during one session on a fresh service, with
// the successful sends, changed or not, the time of each turn with how many
// frames had been shown by then, and the timer ticks that ran.
struct Turn {
    DWORD time;
    size_t framesShown;
};
struct Shown {
    std::vector<FakeFrame> frames;
    uint64_t accepted = 0;
    std::vector<Turn> turns;
    int timerTicks = 0;
    // By turn: whether the ticks slept when the script's step came.
    std::vector<bool> sleeping;
};

// The script, by the tick after which each step happens. The first airfield
// scrolls its ILS pair on the monochrome screen; the second its runway there
// and its notes on the colour screen.
void ActOnScrollingPages(FakeKeyboards& service, int tick)
{
    switch (tick) {
    case 70:
        service.Press(DeviceTypeColor, SoftButtonColor1);
        break;
    case 72:
        service.Press(DeviceTypeColor, 0);
        break;
    case 80:
        service.Press(DeviceTypeMono, SoftButtonMono3);
        break;
    case 82:
        service.Press(DeviceTypeMono, 0);
        break;
    case 140:
        service.Unplug(DeviceTypeMono);
        break;
    case 160:
        service.Plug(DeviceTypeMono);
        break;
    // The connection comes back on a later tick and both devices reopen from
    // their saved contexts. The service announces no keyboards on that
    // connect: an arrival sent from its thread during the reconnecting tick
    // would land on that tick or the next, as the threads happen to run.
    case 180:
        service.PlugBeforeConnect({});
        service.LoseConnection();
        break;
    case 200:
        service.Press(DeviceTypeColor, SoftButtonColor5);
        break;
    case 203:
        service.Press(DeviceTypeColor, 0);
        break;
    // Frames lost on the way while the colour page steps back.
    case 215:
        service.AnswerSends(kProtocolError);
        service.Press(DeviceTypeColor, SoftButtonColor0);
        break;
    case 217:
        service.Press(DeviceTypeColor, 0);
        break;
    case 219:
        service.AnswerSends(0);
        break;
    default:
        break;
    }
}

// Nothing scrolls on either airfield, so between the steps the ticks stop
// once the texts' start delay (2 s, 67 ticks) is over; every step comes
// while they are stopped.
void ActOnStillPages(FakeKeyboards& service, int tick)
{
    switch (tick) {
    case 90:
        service.Press(DeviceTypeColor, SoftButtonColor1);
        break;
    case 91:
        service.Press(DeviceTypeColor, 0);
        break;
    case 170:
        service.Press(DeviceTypeMono, SoftButtonMono3);
        break;
    case 172:
        service.Press(DeviceTypeMono, 0);
        break;
    case 250:
        service.Unplug(DeviceTypeColor);
        break;
    case 260:
        service.Plug(DeviceTypeColor);
        break;
    case 340:
        service.PlugBeforeConnect({});
        service.LoseConnection();
        break;
    case 420:
        service.Press(DeviceTypeColor, SoftButtonColor5);
        break;
    case 424:
        service.Press(DeviceTypeColor, 0);
        break;
    case 500:
        service.AnswerSends(kProtocolError);
        service.Press(DeviceTypeMono, SoftButtonMono2);
        break;
    case 501:
        service.Press(DeviceTypeMono, 0);
        break;
    case 505:
        service.AnswerSends(0);
        break;
    default:
        break;
    }
}

// Long runs of scrolling on both screens, then on the monochrome screen
// alone, whose texts move only every 22 beats or so: each navigation starts
// the start delay of the texts it changes, and the presses at 1000 and 1300
// come while the ticks sleep. The last brings the monochrome screen to the
// third airfield, where the ILS pair alone starts again: it waits out its
// start delay while nothing else can change, and the ticks sleep through it.
void ActOnLongScrolls(FakeKeyboards& service, int tick)
{
    switch (tick) {
    case 500:
        service.Press(DeviceTypeMono, SoftButtonMono3);
        break;
    case 502:
        service.Press(DeviceTypeMono, 0);
        break;
    case 560:
        service.Press(DeviceTypeColor, SoftButtonColor1);
        break;
    case 562:
        service.Press(DeviceTypeColor, 0);
        break;
    case 1000:
        service.Press(DeviceTypeColor, SoftButtonColor0);
        break;
    case 1002:
        service.Press(DeviceTypeColor, 0);
        break;
    case 1300:
        service.Press(DeviceTypeMono, SoftButtonMono3);
        break;
    case 1301:
        service.Press(DeviceTypeMono, 0);
        break;
    default:
        break;
    }
}

// The airfields file saved again, with another fixture's contents, at the
// idle step of `tick`.
struct Reload {
    int tick;
    std::string edited;
};

// A copy of a fixture in a folder of its own, which a reload can replace.
class AirfieldsCopy {
public:
    explicit AirfieldsCopy(const std::string& fixture)
    {
        char pattern[] = "/tmp/pistevo-frames-XXXXXX";
        if (mkdtemp(pattern) != nullptr) {
            folder = pattern;
        }
        Save(fixture);
    }
    ~AirfieldsCopy() { std::filesystem::remove_all(folder); }
    AirfieldsCopy(const AirfieldsCopy&) = delete;
    AirfieldsCopy& operator=(const AirfieldsCopy&) = delete;

    std::string Path() const { return (folder / "Airfields.xml").string(); }
    void Save(const std::string& fixture) const
    {
        std::filesystem::copy_file(AppletSession::SourceFile(fixture), Path(),
                                   std::filesystem::copy_options::overwrite_existing);
    }

private:
    std::filesystem::path folder;
};

// The reload's result is taken before time moves on: the load runs on its
// own thread, and its ready message waits in the queue for this turn.
void ReloadNow(AppletSession& session, const AirfieldsCopy& copy, const std::string& edited)
{
    copy.Save(edited);
    SendMessageW(session.controller->GetSafeHwnd(), CRididIdiVaroDlg::kAirfieldsChanged, 0, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (session.controller->ReloadLoading() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(session.controller->ReloadLoading());
}

Shown RunSession(const std::string& fixture, int ticks, const Script& act, bool drawEveryTick,
                 const std::optional<Reload>& reload = std::nullopt)
{
    AppletSession session;
    session.service.PlugBeforeConnect({DeviceTypeMono, DeviceTypeColor});
    const AirfieldsCopy copy(fixture);
    session.MakeController(copy.Path());
    Shown shown;
    session.Run(ticks, [&](int tick) {
        if (tick == 0) {
            CLCDConnection* connection = session.controller->Lcd().GetConnection();
            connection->GetMonoOutput()->drawEveryTick = drawEveryTick;
            connection->GetColorOutput()->drawEveryTick = drawEveryTick;
        }
        shown.sleeping.push_back(session.controller->TicksSleeping());
        if (reload && tick == reload->tick) {
            ReloadNow(session, copy, reload->edited);
        }
        act(session.service, tick);
        // Whatever the service's thread still has to deliver (the arrivals
        // it announces after a reconnection among them) arrives before the
        // next tick, so that both sessions see every event on the same tick.
        session.service.WaitDelivered();
        shown.turns.push_back({GetTickCount(), session.service.ShownFrameCount()});
    });
    shown.frames = session.service.ShownFrames();
    shown.accepted = session.service.FramesAccepted();
    shown.timerTicks = session.shell.TimerTicks();
    return shown;
}

void ExpectSameFramesOnSameTurns(const Shown& changed, const Shown& everyTick)
{
    ASSERT_EQ(changed.frames.size(), everyTick.frames.size());
    for (size_t i = 0; i < changed.frames.size(); ++i) {
        const FakeFrame& a = changed.frames[i];
        const FakeFrame& b = everyTick.frames[i];
        ASSERT_EQ(a.device, b.device) << "frame " << i;
        ASSERT_EQ(a.format, b.format) << "frame " << i;
        ASSERT_EQ(a.priority, b.priority) << "frame " << i;
        ASSERT_TRUE(a.pixels == b.pixels) << "frame " << i << " (device " << a.device << ") differs";
    }
    ASSERT_EQ(changed.turns.size(), everyTick.turns.size());
    for (size_t turn = 0; turn < changed.turns.size(); ++turn) {
        ASSERT_EQ(changed.turns[turn].time, everyTick.turns[turn].time) << "turn " << turn;
        ASSERT_EQ(changed.turns[turn].framesShown, everyTick.turns[turn].framesShown)
            << "frames shown by turn " << turn;
    }
}

int DevicesShown(const Shown& shown)
{
    std::map<int32_t, int> perDevice;
    for (const FakeFrame& frame : shown.frames)
        ++perDevice[frame.device];
    return static_cast<int>(perDevice.size());
}

TEST(ChangedFramesTest, TheScreensShowWhatTheyShowedWhenEveryTickDrewAndSent)
{
    const std::string fixture = "tests/applet/fixtures/three.xml";
    const Shown everyTick = RunSession(fixture, kTicks, ActOnScrollingPages, true);
    const Shown changed = RunSession(fixture, kTicks, ActOnScrollingPages, false);

    // Both keyboards, both pages scrolling and stepping: the session shows
    // many frames, each on one of the four device handles it opened.
    EXPECT_GE(everyTick.frames.size(), 60u);
    EXPECT_GE(everyTick.accepted, 2u * (kTicks - 60u)) << "every tick sends to both keyboards";
    // Nothing is sent that the screen already shows.
    EXPECT_EQ(changed.accepted, changed.frames.size());
    ExpectSameFramesOnSameTurns(changed, everyTick);
    EXPECT_EQ(DevicesShown(changed), 5) << "mono and colour, mono again after the plug, both after the reconnection";
}

TEST(ChangedFramesTest, StoppedTicksShowTheSameFramesOnTheSameTicks)
{
    const std::string fixture = "tests/applet/fixtures/still.xml";
    constexpr int kStillTicks = 600;
    const Shown everyTick = RunSession(fixture, kStillTicks, ActOnStillPages, true);
    const Shown changed = RunSession(fixture, kStillTicks, ActOnStillPages, false);

    EXPECT_GE(everyTick.timerTicks, kStillTicks) << "drawing every tick never lets the ticks stop";
    // Each step wakes the ticks for the start delay of the texts it changed
    // at most; most of the session they are stopped.
    EXPECT_LT(changed.timerTicks, kStillTicks / 2);
    EXPECT_EQ(changed.accepted, changed.frames.size());
    ExpectSameFramesOnSameTurns(changed, everyTick);
    EXPECT_EQ(DevicesShown(changed), 5) << "mono and colour, colour again after the plug, both after the reconnection";
}

TEST(ChangedFramesTest, SleepingTicksShowTheSameFramesOnTheSameBeatsAsTicksOnEveryBeat)
{
    const std::string fixture = "tests/applet/fixtures/scrolling.xml";
    constexpr int kLongTicks = 1600;
    // Saved again while the ticks sleep: the reload restarts the ILS pair on
    // the monochrome screen between two of its moves.
    const Reload reload{1450, "tests/applet/fixtures/scrolling-edited.xml"};
    const Shown everyTick = RunSession(fixture, kLongTicks, ActOnLongScrolls, true, reload);
    const Shown sleeping = RunSession(fixture, kLongTicks, ActOnLongScrolls, false, reload);

    EXPECT_GE(everyTick.timerTicks, kLongTicks);
    // Every frame a move; on the monochrome screen alone, one about every
    // 22 beats, from tick 560 on.
    EXPECT_GE(sleeping.frames.size(), 300u);
    EXPECT_LT(sleeping.timerTicks, kLongTicks / 2) << "the ticks sleep between the moves";
    ASSERT_EQ(sleeping.sleeping.size(), everyTick.sleeping.size());
    for (const int step : {1000, 1300, 1450}) {
        EXPECT_TRUE(sleeping.sleeping[step]) << "the step at " << step << " comes during a sleep";
    }
    EXPECT_EQ(sleeping.accepted, sleeping.frames.size());
    ExpectSameFramesOnSameTurns(sleeping, everyTick);
}

}  // namespace
