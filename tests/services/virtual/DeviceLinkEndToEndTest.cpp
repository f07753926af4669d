// The applet's own device link (the facade over the connection and the
// outputs) with liblcd-virtual.so as its service, against a headless
// emulator: it shows frames on both screens, reads soft buttons, and lives
// through the emulator being killed and started again.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>

#include "EmulatorProcess.h"
#include "PngReader.h"
#include "lcd/device/CLCDOutput.h"
#include "lcd/device/LcdManager.h"
#include "lcd/facade/CEzLcd.h"

using namespace emulator_test;

namespace {

// Counts the events the service hands the connection, on the service's thread.
class WatchedConnection : public CLCDConnection {
public:
  void OnEventQueued() override { ++queued; }
  std::atomic<int> queued{0};
};

class WatchedLcd final : public CEzLcd {
public:
  CLCDConnection* CreateConnection() override { return watched = new WatchedConnection; }
  WatchedConnection* watched = nullptr;
};

class DeviceLinkEndToEnd : public testing::Test {
protected:
  void SetUp() override {
    ::setenv("LCD_SERVICE_LIBRARY", serviceLibrary().c_str(), 1);
    emulator.start();
    lcd = std::make_unique<WatchedLcd>();
    ASSERT_EQ(lcd->Initialize(), S_OK) << GetServiceLoadError();
    lcd->SelectDevice(DeviceTypeMono);
    CLCDBase* text = lcd->AddText(EZ_STATIC_TEXT, EZ_SIZE_LARGE, DT_LEFT, 160, FW_BOLD);
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(lcd->SetText(text, u"88 88 88"), S_OK);
  }

  void TearDown() override { lcd.reset(); }

  // Runs the applet's 30 ms tick until the condition holds.
  bool tickUntil(const std::function<bool()>& condition) {
    return waitUntil([&] {
      lcd->Update();
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      return condition();
    });
  }

  uint64_t frames(const char* device) {
    auto s = emulator.status();
    return s.is_object() ? s["devices"][device]["frames"].get<uint64_t>() : 0;
  }

  // The text is up when the monochrome screen holds white and black pixels.
  bool monoShowsText() {
    const std::string file = dir.path() + "/m.png";
    if (emulator.ctl({"snapshot", "mono", file}).exitStatus != 0) return false;
    const Picture p = readPng(file);
    return std::count(p.pixels.begin(), p.pixels.end(), 255) > 20 &&
           std::count(p.pixels.begin(), p.pixels.end(), 0) > 20;
  }

  TempDir dir;
  EmulatorProcess emulator{dir.path() + "/socket"};
  std::unique_ptr<WatchedLcd> lcd;
};

}  // namespace

TEST_F(DeviceLinkEndToEnd, ShowsFramesAndReadsButtons) {
  ASSERT_TRUE(tickUntil([&] { return monoShowsText(); }));
  // The colour frame, 300 KB to the monochrome one's 7, may still be on its
  // way once the monochrome screen shows.
  EXPECT_TRUE(tickUntil([&] { return frames("color") > 0; }));
  auto status = emulator.status();
  ASSERT_EQ(status["clients"].size(), 1u);
  EXPECT_EQ(status["clients"][0]["name"], "Orvane Kestro Airfields Info");

  ASSERT_EQ(emulator.ctl({"press", "color", "down"}).exitStatus, 0);
  EXPECT_TRUE(tickUntil([&] { return (lcd->GetCurrentButtons() & SoftButtonColor5) != 0; }));
  ASSERT_EQ(emulator.ctl({"release", "color", "down"}).exitStatus, 0);
  EXPECT_TRUE(tickUntil([&] { return (lcd->GetCurrentButtons() & SoftButtonColor5) == 0; }));
}

TEST_F(DeviceLinkEndToEnd, SurvivesTheEmulatorGoingAwayAndComingBack) {
  ASSERT_TRUE(tickUntil([&] { return monoShowsText(); }));
  emulator.kill(SIGKILL);
  emulator.wait();
  ASSERT_TRUE(tickUntil([&] { return !lcd->GetConnection()->IsConnected(); }));
  for (int i = 0; i < 10; ++i) lcd->Update();  // ticks with nobody listening

  emulator.start();
  EXPECT_TRUE(tickUntil([&] { return lcd->GetConnection()->IsConnected() && monoShowsText(); }));
  EXPECT_TRUE(tickUntil([&] { return frames("color") > 0; }));
}

// A keyboard plugged in while the emulator is stopped for a moment: the open
// of its arrival gets no answer in time. Once the emulator runs again the
// device opens and shows its page, without being plugged in again.
TEST_F(DeviceLinkEndToEnd, AKeyboardPluggedInWhileTheEmulatorIsStoppedOpensOnceItAnswers) {
  CLCDOutput* mono = lcd->GetConnection()->GetMonoOutput();
  ASSERT_TRUE(tickUntil([&] { return monoShowsText(); }));
  ASSERT_EQ(emulator.ctl({"unplug", "mono"}).exitStatus, 0);
  ASSERT_TRUE(tickUntil([&] { return mono->device == -1; }));

  const int queued = lcd->watched->queued;
  ASSERT_EQ(emulator.ctl({"plug", "mono"}).exitStatus, 0);
  ASSERT_TRUE(waitUntil([&] { return lcd->watched->queued > queued; })) << "the arrival reaches the connection";
  emulator.kill(SIGSTOP);
  lcd->Update();
  EXPECT_EQ(mono->device, -1) << "the open of the arrival went unanswered";
  for (int tick = 0; tick < 16; ++tick) {
    lcd->Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  EXPECT_EQ(mono->device, -1) << "still stopped";
  emulator.kill(SIGCONT);
  EXPECT_TRUE(tickUntil([&] { return mono->device != -1 && monoShowsText(); }));
}
