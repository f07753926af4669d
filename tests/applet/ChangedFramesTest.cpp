// The outputs draw and send a page only when it changed. The screens must
// show exactly what they showed when every tick drew and sent both pages: one
// scripted session (scrolling, navigation on both keyboards, a held repeat
// button, lost frames, a keyboard unplugged and plugged in again, the
// connection lost and made again) runs in both modes, and the frames the
// screens showed are compared one by one: device, pixels, order, priority.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "lcd/device/CLCDOutput.h"
#include "lcd/device/LcdManager.h"
#include "tests/applet/AppletSession.h"

namespace {

constexpr int kTicks = 260;
constexpr DWORD kProtocolError = 1728;

// The frames the screens showed during one session on a fresh service, with
// the successful sends, changed or not.
struct Shown {
    std::vector<FakeFrame> frames;
    uint64_t accepted = 0;
};

// The script, by the tick after which each step happens. The first airfield
// scrolls its ILS pair on the monochrome screen; the second its runway there
// and its notes on the colour screen.
void Act(FakeKeyboards& service, int tick)
{
    switch (tick) {
    case 70: service.Press(DeviceTypeColor, SoftButtonColor1); break;
    case 72: service.Press(DeviceTypeColor, 0); break;
    case 80: service.Press(DeviceTypeMono, SoftButtonMono3); break;
    case 82: service.Press(DeviceTypeMono, 0); break;
    case 140: service.Unplug(DeviceTypeMono); break;
    case 160: service.Plug(DeviceTypeMono); break;
    // The connection comes back on a later tick and both devices reopen from
    // their saved contexts. The service announces no keyboards on that
    // connect: an arrival sent from its thread during the reconnecting tick
    // would land on that tick or the next, as the threads happen to run.
    case 180:
        service.PlugBeforeConnect({});
        service.LoseConnection();
        break;
    case 200: service.Press(DeviceTypeColor, SoftButtonColor5); break;
    case 203: service.Press(DeviceTypeColor, 0); break;
    // Frames lost on the way while the colour page steps back.
    case 215:
        service.AnswerSends(kProtocolError);
        service.Press(DeviceTypeColor, SoftButtonColor0);
        break;
    case 217: service.Press(DeviceTypeColor, 0); break;
    case 219: service.AnswerSends(0); break;
    default: break;
    }
    // Whatever the service's thread still has to deliver (the arrivals it
    // announces after a reconnection among them) arrives before the next
    // tick, so that both sessions see every event on the same tick.
    service.WaitDelivered();
}

Shown RunSession(bool drawEveryTick)
{
    AppletSession session;
    session.service.PlugBeforeConnect({DeviceTypeMono, DeviceTypeColor});
    session.MakeController(AppletSession::SourceFile("tests/applet/fixtures/three.xml"));
    session.Run(kTicks, [&](int tick) {
        if (tick == 0) {
            CLCDConnection* connection = session.controller->Lcd().GetConnection();
            connection->GetMonoOutput()->drawEveryTick = drawEveryTick;
            connection->GetColorOutput()->drawEveryTick = drawEveryTick;
        }
        Act(session.service, tick);
    });
    return Shown{session.service.ShownFrames(), session.service.FramesAccepted()};
}

TEST(ChangedFramesTest, TheScreensShowWhatTheyShowedWhenEveryTickDrewAndSent)
{
    const Shown everyTick = RunSession(true);
    const Shown changed = RunSession(false);

    // Both keyboards, both pages scrolling and stepping: the session shows
    // many frames, each on one of the four device handles it opened.
    EXPECT_GE(everyTick.frames.size(), 60u);
    EXPECT_GE(everyTick.accepted, 2u * (kTicks - 60u)) << "every tick sends to both keyboards";
    // Nothing is sent that the screen already shows.
    EXPECT_EQ(changed.accepted, changed.frames.size());

    ASSERT_EQ(changed.frames.size(), everyTick.frames.size());
    for (size_t i = 0; i < changed.frames.size(); ++i) {
        const FakeFrame& a = changed.frames[i];
        const FakeFrame& b = everyTick.frames[i];
        ASSERT_EQ(a.device, b.device) << "frame " << i;
        ASSERT_EQ(a.format, b.format) << "frame " << i;
        ASSERT_EQ(a.priority, b.priority) << "frame " << i;
        ASSERT_TRUE(a.pixels == b.pixels) << "frame " << i << " (device " << a.device << ") differs";
    }
    std::map<int32_t, int> perDevice;
    for (const FakeFrame& frame : changed.frames)
        ++perDevice[frame.device];
    EXPECT_EQ(perDevice.size(), 5u) << "mono and colour, mono again after the plug, both after the reconnection";
}

}  // namespace
