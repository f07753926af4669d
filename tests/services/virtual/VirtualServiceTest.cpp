// liblcd-virtual.so against a headless lcd-emulator started by each test:
// connecting, arrivals, opening, frames that arrive pixel for pixel, soft
// buttons on the library's thread, unplugging, and the emulator dying,
// coming back and stopping.

#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <memory>
#include <thread>

#include "CapturedStderr.h"
#include "EmulatorProcess.h"
#include "PngReader.h"
#include "ServiceUnderTest.h"

using namespace emulator_test;

namespace {

// The status the tests expect for a device that is closed, unplugged, or lost with its connection
// or its emulator.
constexpr uint32_t kDeviceGone = ERROR_DEVICE_NOT_CONNECTED;
// The log line counted in the last test spells this number out as "status 87", so the two change
// together.
constexpr uint32_t kInvalidParameter = 87;

// Each test gets its own directory, an emulator not yet started, and a library already started.
// Members are destroyed in reverse order: the library goes first, then the emulator, and last the
// directory that holds its socket.
class VirtualService : public testing::Test {
protected:
  TempDir dir;
  EmulatorProcess emulator{dir.path() + "/socket"};
  // Held by pointer so that a test can drop the library before its own end, as
  // CallsBeforeStartAreRefused does.
  std::unique_ptr<ServiceUnderTest> service = std::make_unique<ServiceUnderTest>();

  const ServiceFunctionTable& table() { return service->table(); }
  Recorder& recorder() { return service->recorder(); }

  // Frames the emulator has counted for "mono" or "color". A status that is no object reads as 0,
  // so a wait on the count keeps polling instead of failing.
  uint64_t frames(const char* device) {
    auto s = emulator.status();
    return s.is_object() ? s["devices"][device]["frames"].get<uint64_t>() : 0;
  }

  // Whether the emulator shows exactly this frame now.
  bool shows(const DeviceBitmapMono& sent) {
    // Each call writes the same file again. A snapshot that cannot be taken counts as "not shown",
    // which lets waitUntil repeat the whole comparison.
    const std::string file = dir.path() + "/m.png";
    if (emulator.ctl({"snapshot", "mono", file}).exitStatus != 0) return false;
    const Picture p = readPng(file);
    if (p.width != 160 || p.height != 43 || p.channels != 1) return false;
    // The snapshot holds only 0 and 255, so the sent byte goes through the threshold first: 129
    // must show as 255, while 128 must show as 0.
    for (int i = 0; i < LCD_MONO_PIXEL_BYTES; ++i)
      if (p.pixels[i] != (sent.pixels[i] > 128 ? 255 : 0)) return false;
    return true;
  }

  bool shows(const DeviceBitmapColor& sent) {
    const std::string file = dir.path() + "/c.png";
    if (emulator.ctl({"snapshot", "color", file}).exitStatus != 0) return false;
    const Picture p = readPng(file);
    if (p.width != 320 || p.height != 240 || p.channels != 3) return false;
    // The sent pixel has four bytes with its colours in the opposite order to the snapshot's
    // three. For pixel 10, snapshot bytes 30, 31 and 32 are compared with sent bytes 42, 41 and
    // 40. The fourth byte, 43, is not compared, so a change in it alone would go unseen.
    for (int i = 0; i < 320 * 240; ++i)
      if (p.pixels[i * 3] != sent.pixels[i * 4 + 2] || p.pixels[i * 3 + 1] != sent.pixels[i * 4 + 1] ||
          p.pixels[i * 3 + 2] != sent.pixels[i * 4])
        return false;
    return true;
  }

  // Connects and opens both devices once they are announced.
  void connectAndOpen(int32_t& connection, int32_t& mono, int32_t& color) {
    // The fatal assertions need a function that returns void, so the handles come back through the
    // references.
    ASSERT_EQ(service->connect(connection), 0u);
    // Notifications come on the library's thread, some time after the connect has returned.
    // Waiting for both arrivals keeps the opens below from running ahead of the devices.
    ASSERT_TRUE(recorder().waitForNotification(NotifyDeviceArrival, DeviceTypeMono));
    ASSERT_TRUE(recorder().waitForNotification(NotifyDeviceArrival, DeviceTypeColor));
    ASSERT_EQ(service->open(connection, DeviceTypeMono, mono), 0u);
    ASSERT_EQ(service->open(connection, DeviceTypeColor, color), 0u);
  }
};

}  // namespace

TEST_F(VirtualService, StartsWithoutEmulatorAndConnectFailsAtOnce) {
  // Any value other than the invalid handle will do here: it shows that the handle checked below
  // was written by the call and was not there before.
  int32_t connection = 42;
  EXPECT_NE(service->connect(connection), 0u);
  EXPECT_EQ(connection, LCD_INVALID_HANDLE) << "a failed connect leaves the record as it was";
  EXPECT_NE(service->connect(connection), 0u);
  // The fixture has already started the library, and two failed connects do not undo that, so
  // another start is turned down.
  EXPECT_EQ(table().ServiceStart(), static_cast<uint32_t>(ERROR_ALREADY_INITIALIZED));
}

TEST_F(VirtualService, CallsBeforeStartAreRefused) {
  // The fixture's instance goes before a second one is made, so that the stop below is not mixed
  // up with a library still in use.
  service.reset();
  ServiceUnderTest again;
  // A new instance comes with the library started; stopping it gives the state this test is about.
  again.table().ServiceStop();
  int32_t connection;
  EXPECT_EQ(again.connect(connection), static_cast<uint32_t>(ERROR_SERVICE_NOT_ACTIVE));
  auto frame = monoFrame(0);
  // No device was opened under handle 1, so this also shows that a library that is not running is
  // reported ahead of a bad handle.
  EXPECT_EQ(again.send(1, &frame.header), static_cast<uint32_t>(ERROR_SERVICE_NOT_ACTIVE));
  // A stop is not final: the library can be started again after it.
  EXPECT_EQ(again.table().ServiceStart(), 0u);
}

TEST_F(VirtualService, FramesArriveExactlyAsSent) {
  emulator.start();
  int32_t connection, mono, color;
  connectAndOpen(connection, mono, color);
  // The two frames are made from different numbers, and the check against monoFrame(4) below
  // relies on 3 and 4 giving different pictures.
  const auto monoSent = monoFrame(3);
  const auto colorSent = colorFrame(5);
  EXPECT_EQ(service->send(mono, &monoSent.header), 0u);
  EXPECT_EQ(service->send(color, &colorSent.header), 0u);
  // A send returns before its frame has reached the emulator, so the counts are awaited before any
  // snapshot is compared.
  ASSERT_TRUE(waitUntil([&] { return frames("mono") >= 1 && frames("color") >= 1; }));

  EXPECT_TRUE(shows(monoSent));
  EXPECT_TRUE(shows(colorSent));
  EXPECT_FALSE(shows(monoFrame(4))) << "the comparison sees a different frame";
  auto status = emulator.status();
  ASSERT_EQ(status["clients"].size(), 1u);
  // The name ends in a letter outside ASCII, so this also checks that the text survives the way
  // from the applet to the emulator's status.
  EXPECT_EQ(status["clients"][0]["name"], "Test applet \u00e9");
  EXPECT_EQ(status["clients"][0]["priority"], PriorityDefault);
  EXPECT_FALSE(status["devices"]["mono"]["lastFrame"].is_null());
}

// Four counted frames come out of five accepted sends and a reopen: the first frame makes 1, its
// repeat adds nothing, the new priority makes 2, the other picture 3, and the repeat after the
// reopen 4.
TEST_F(VirtualService, IdenticalFrameIsSkippedUntilTheDeviceIsOpenedAgain) {
  emulator.start();
  int32_t connection, mono, color;
  connectAndOpen(connection, mono, color);
  const auto a = monoFrame(1);
  const auto b = monoFrame(2);
  ASSERT_EQ(service->send(mono, &a.header), 0u);
  ASSERT_TRUE(waitUntil([&] { return frames("mono") == 1; }));
  // A skipped frame still returns success; the caller is not told that nothing went out. The exact
  // counts awaited below leave no room for it.
  ASSERT_EQ(service->send(mono, &a.header), 0u);
  ASSERT_EQ(service->send(mono, &a.header, 200), 0u);  // another priority is another frame
  ASSERT_TRUE(waitUntil([&] { return frames("mono") == 2; }));
  ASSERT_EQ(service->send(mono, &b.header, 200), 0u);
  ASSERT_TRUE(waitUntil([&] { return frames("mono") == 3; }));

  // The next send repeats both the picture and the priority of the last one, so only the reopen
  // can be the reason it goes out. The emulator's count runs on across the reopen, from 3 to 4.
  ASSERT_EQ(table().ServiceCloseDevice(mono), 0u);
  ASSERT_EQ(service->open(connection, DeviceTypeMono, mono), 0u);
  ASSERT_EQ(service->send(mono, &b.header, 200), 0u);
  EXPECT_TRUE(waitUntil([&] { return frames("mono") == 4; })) << frames("mono");
}

// Every pixel of the rows changes and shows so: a monochrome pixel crosses
// the emulator's threshold, a colour byte takes its complement.
void changeRows(DeviceBitmapMono& f, const std::vector<int>& rows) {
  for (int row : rows)
    for (int x = 0; x < LCD_MONO_WIDTH; ++x) {
      // Changing a row twice restores what is shown but not always the byte: 200 becomes 0 and
      // then 255, which lies on the same side of the threshold as 200.
      uint8_t& p = f.pixels[row * LCD_MONO_WIDTH + x];
      p = p > 128 ? 0 : 255;
    }
}

// Here a second change restores the exact bytes: 0x30 becomes 0xCF and then 0x30 again. All four
// bytes of a pixel are flipped, including the fourth, which shows() does not compare.
void changeRows(DeviceBitmapColor& f, const std::vector<int>& rows) {
  for (int row : rows)
    for (int i = 0; i < LCD_COLOR_WIDTH * 4; ++i) f.pixels[row * LCD_COLOR_WIDTH * 4 + i] ^= 0xFF;
}

// The second argument is a count, not an end: rowRange(30, 15) gives rows 30 to 44.
std::vector<int> rowRange(int first, int count) {
  std::vector<int> rows;
  for (int row = first; row < first + count; ++row) rows.push_back(row);
  return rows;
}

// One rectangle of the screen's width per changed row.
std::vector<ServiceRect> areaOf(const std::vector<int>& rows, int width) {
  // The right and bottom edges lie just outside the rectangle, so row 5 of a frame 160 wide
  // becomes {0, 5, 160, 6}. Neighbouring rows are not merged: rows 5, 6 and 7 make three
  // rectangles.
  std::vector<ServiceRect> area;
  for (int row : rows) area.push_back({0, row, width, row + 1});
  return area;
}

// Frames through memory shared with the emulator, and all through the socket
// (an emulator that takes no shared frames, as one from before them).
class ScriptedSequence : public VirtualService, public testing::WithParamInterface<bool> {};

// A scripted run of frames that change some rows of the one before, sent
// whole or as rows as the library sees fit: after each step the emulator
// shows exactly the frame sent, and counts it. The run is made twice: with
// plain sends, and with every other send saying where its frame changed, so
// that a plain send also follows one whose rows the library only believed.
// The whole of it runs with shared frames and without.
TEST_P(ScriptedSequence, EveryFrameShowsExactly) {
  const bool shared = GetParam();
  if (shared)
    emulator.start();
  else
    emulator.start({"--headless", "--no-shared-frames"});
  int32_t connection, mono, color;
  connectAndOpen(connection, mono, color);
  // The status tells which way the frames really travel. Without this check a run that quietly
  // fell back to the socket would pass as one with shared memory.
  EXPECT_EQ(emulator.status()["clients"][0]["sharedFrames"]["mono"], shared);
  EXPECT_EQ(emulator.status()["clients"][0]["sharedFrames"]["color"], shared);
  // One step of the script: the rows to flip in the running frames before both are sent, and the
  // priority to send them with.
  struct Step {
    const char* what;
    std::vector<int> monoRows, colorRows;
    uint32_t priority;
  };
  // Three separate blocks of 15 rows, 30 to 44, 100 to 114 and 200 to 214, so 45 changed rows with
  // unchanged ones between them.
  const std::vector<int> bands = [] {
    std::vector<int> rows;
    for (int first : {30, 100, 200})
      for (int row : rowRange(first, 15)) rows.push_back(row);
    return rows;
  }();
  // The frames are carried from step to step and from the first run into the second; each step
  // flips rows of what the one before left behind.
  auto c = std::make_unique<DeviceBitmapColor>(colorFrame(0));
  DeviceBitmapMono m = monoFrame(0);
  // The counts the emulator must have reached after each step. They are compared for equality, so
  // a frame too many is noticed as well as one too few.
  uint64_t monoFrames = 0, colorFrames = 0;
  // The order matters. Steps that change no rows count only because their priority differs from
  // the step before. The last step returns to the default priority, so the second run starts with
  // the very frame and priority the first run ended with.
  const std::vector<Step> steps = {Step{"the first frame", {}, {}, PriorityDefault},
                                   Step{"three bands", {5, 6, 7, 20}, bands, PriorityDefault},
                                   Step{"every row", rowRange(0, 43), rowRange(0, 240), PriorityDefault},
                                   Step{"one row", {21}, {120}, PriorityDefault},
                                   Step{"the same row back", {21}, {120}, PriorityDefault},
                                   Step{"the first and the last row", {0, 42}, {0, 239}, PriorityDefault},
                                   Step{"a new priority alone", {}, {}, 200},
                                   Step{"all but the first row", rowRange(1, 42), rowRange(1, 239), 200},
                                   Step{"back to the first priority", {}, {}, PriorityDefault}};
  for (const bool withAreas : {false, true}) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const Step& step = steps[i];
      // The odd steps carry an area: the bands, the one row, the first and last row, and all but
      // the first. The steps without changed rows are at even places, so no empty area is sent; a
      // step inserted in the table shifts this.
      const bool area = withAreas && i % 2 == 1;
      const std::string what = std::string(step.what) + (area ? ", with its area" : "");
      changeRows(m, step.monoRows);
      changeRows(*c, step.colorRows);
      if (area) {
        ASSERT_EQ(service->sendArea(mono, &m.header, step.priority, areaOf(step.monoRows, LCD_MONO_WIDTH)), 0u);
        ASSERT_EQ(service->sendArea(color, &c->header, step.priority, areaOf(step.colorRows, LCD_COLOR_WIDTH)), 0u);
      } else {
        ASSERT_EQ(service->send(mono, &m.header, step.priority), 0u) << what;
        ASSERT_EQ(service->send(color, &c->header, step.priority), 0u) << what;
      }
      // The first frame of the second run changes nothing and is not sent.
      if (!(withAreas && i == 0)) {
        // After the first run both counts stand at 9, and after the second at 17, as its first
        // step is skipped as a repeat.
        ++monoFrames;
        ++colorFrames;
      }
      // Each frame must arrive before the next is sent. Otherwise a newer frame could replace one
      // still queued, and the counts would fall behind.
      ASSERT_TRUE(waitUntil([&] { return frames("mono") == monoFrames && frames("color") == colorFrames; })) << what;
      EXPECT_TRUE(shows(m)) << what;
      EXPECT_TRUE(shows(*c)) << what;
      EXPECT_EQ(emulator.status()["clients"][0]["priority"], step.priority) << what;
    }
  }

  // Stopped, the emulator leaves a whole frame half written (given a moment
  // to start); of the two frames queued behind it the newer replaces the
  // older and must carry its rows too. Should the library not have started
  // on the whole frame, all three make one, which must show the same.
  emulator.kill(SIGSTOP);
  changeRows(*c, rowRange(0, 240));
  ASSERT_EQ(service->send(color, &c->header), 0u);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // These are rows 10 to 20, and the next frame changes rows 150 to 160. If the last frame went
  // out with its own rows only, rows 10 to 20 would stay old on the emulator and the comparison
  // would fail.
  changeRows(*c, rowRange(10, 11));
  ASSERT_EQ(service->send(color, &c->header), 0u);
  changeRows(*c, rowRange(150, 11));
  ASSERT_EQ(service->send(color, &c->header), 0u);
  emulator.kill(SIGCONT);
  // Only the picture is checked, not the count: how many of the three frames arrive depends on how
  // far the library had got when each was sent.
  EXPECT_TRUE(waitUntil([&] { return shows(*c); })) << "a replaced frame's rows reach the emulator";

  // After a reopen the emulator holds no frame for the library: the next
  // one, though it changes one row, must show whole.
  ASSERT_EQ(table().ServiceCloseDevice(color), 0u);
  // Waiting until the old picture is gone shows that the emulator has dealt with the close before
  // the device is opened again.
  ASSERT_TRUE(waitUntil([&] { return !shows(*c); }));
  ASSERT_EQ(service->open(connection, DeviceTypeColor, color), 0u);
  // If the library sent just row 60 as a change to the frame it remembers, the other 239 rows
  // would be missing.
  changeRows(*c, {60});
  ASSERT_EQ(service->send(color, &c->header), 0u);
  EXPECT_TRUE(waitUntil([&] { return shows(*c); }));
  EXPECT_EQ(emulator.status()["clients"].size(), 1u) << "the emulator kept the connection";
  EXPECT_EQ(emulator.status()["clients"][0]["sharedFrames"]["color"], shared) << "the reopen shares again";
}

// The names end up in the test's full name, as in
// BothWays/ScriptedSequence.EveryFrameShowsExactly/SharedFrames, so a filter can pick one of the
// two ways.
INSTANTIATE_TEST_SUITE_P(BothWays, ScriptedSequence, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "SharedFrames" : "ThroughTheSocket";
                         });

TEST_F(VirtualService, ButtonWordsReachTheCallbackOnTheLibrarysThread) {
  emulator.start();
  int32_t connection, mono, color;
  connectAndOpen(connection, mono, color);
  // A button word holds all buttons held at that moment, not the one that changed. Pressing "ok"
  // and then "menu" gives the first word, then both bits; releasing "ok" leaves the bit of "menu".
  ASSERT_EQ(emulator.ctl({"press", "color", "ok"}).exitStatus, 0);
  ASSERT_EQ(emulator.ctl({"press", "color", "menu"}).exitStatus, 0);
  ASSERT_TRUE(recorder().waitForButtons(SoftButtonColor2 | SoftButtonColor6));
  ASSERT_EQ(emulator.ctl({"release", "color", "ok"}).exitStatus, 0);
  ASSERT_EQ(emulator.ctl({"tap", "mono", "4"}).exitStatus, 0);
  // The word 0 can only come from the monochrome tap, because "menu" is still held on the colour
  // device. Once it is recorded, the earlier words are there too.
  ASSERT_TRUE(recorder().waitForButtons(0));

  std::vector<uint32_t> colorWords, monoWords;
  for (const auto& b : recorder().buttons()) {
    EXPECT_NE(b.thread, std::this_thread::get_id());
    (b.device == color ? colorWords : monoWords).push_back(b.word);
  }
  EXPECT_EQ(colorWords,
            (std::vector<uint32_t>{SoftButtonColor2, SoftButtonColor2 | SoftButtonColor6, SoftButtonColor6}));
  // The emulator's button "4" arrives as SoftButtonMono3. A tap gives two words, one for the press
  // and one for the release.
  EXPECT_EQ(monoWords, (std::vector<uint32_t>{SoftButtonMono3, 0}));
  for (const auto& n : recorder().notifications()) {
    EXPECT_NE(n.thread, std::this_thread::get_id());
    EXPECT_EQ(n.connection, connection);
  }
}

TEST_F(VirtualService, NoButtonWordAfterTheDeviceIsClosed) {
  emulator.start();
  int32_t connection, mono, color;
  connectAndOpen(connection, mono, color);
  ASSERT_EQ(table().ServiceCloseDevice(color), 0u);
  ASSERT_EQ(emulator.ctl({"press", "color", "up"}).exitStatus, 0);
  // The tap serves as an end marker: it follows the press on the closed device, so once its
  // release word is recorded, a stray word for that press would have been recorded as well.
  ASSERT_EQ(emulator.ctl({"tap", "mono", "1"}).exitStatus, 0);
  ASSERT_TRUE(recorder().waitForButtons(0));
  for (const auto& b : recorder().buttons()) EXPECT_EQ(b.device, mono);
  auto frame = colorFrame(0);
  EXPECT_EQ(service->send(color, &frame.header), kDeviceGone);
}

TEST_F(VirtualService, UnplugRemovesTheDeviceAndReplugAnnouncesItAgain) {
  emulator.start();
  int32_t connection, mono, color;
  connectAndOpen(connection, mono, color);
  // The arrivals from the first plug are dropped here. Left in the record, they would satisfy the
  // wait after the re-plug at once.
  recorder().clear();
  ASSERT_EQ(emulator.ctl({"unplug", "mono"}).exitStatus, 0);
  ASSERT_TRUE(recorder().waitForNotification(NotifyDeviceRemoval, DeviceTypeMono));
  auto frame = monoFrame(0);
  EXPECT_EQ(service->send(mono, &frame.header), kDeviceGone);
  int32_t again;
  EXPECT_EQ(service->open(connection, DeviceTypeMono, again), kDeviceGone);
  EXPECT_EQ(emulator.status()["devices"]["mono"]["attached"], false);

  ASSERT_EQ(emulator.ctl({"plug", "mono"}).exitStatus, 0);
  ASSERT_TRUE(recorder().waitForNotification(NotifyDeviceArrival, DeviceTypeMono));
  ASSERT_EQ(service->open(connection, DeviceTypeMono, again), 0u);
  // The re-plugged device gets a new handle, so a caller still holding the old one cannot reach it
  // by accident.
  EXPECT_NE(again, mono);
  EXPECT_EQ(service->send(again, &frame.header), 0u);
  // The frame refused while the device was unplugged was not counted, so the same frame is the
  // first one here.
  EXPECT_TRUE(waitUntil([&] { return frames("mono") == 1; }));
}

TEST_F(VirtualService, EveryConnectGetsANewHandleAndOldHandlesFail) {
  emulator.start();
  int32_t first, mono, color;
  connectAndOpen(first, mono, color);
  ASSERT_EQ(table().ServiceDisconnect(first), 0u);
  int32_t second;
  ASSERT_EQ(service->connect(second), 0u);
  EXPECT_NE(second, first);
  int32_t device;
  EXPECT_NE(service->open(first, DeviceTypeMono, device), 0u) << "an open on a stale connection";
  auto frame = monoFrame(0);
  // The device handle was opened on the first connection and ends with it; the second connection
  // does not bring it back.
  EXPECT_EQ(service->send(mono, &frame.header), kDeviceGone);
  EXPECT_NE(table().ServiceDisconnect(first), 0u);
  EXPECT_EQ(service->open(second, DeviceTypeMono, device), 0u);
}

TEST_F(VirtualService, EmulatorKilledThenRestarted) {
  emulator.start();
  int32_t connection, mono, color;
  connectAndOpen(connection, mono, color);
  recorder().clear();
  emulator.kill(SIGKILL);
  // The process must be gone before the socket it leaves behind is tried below and before another
  // emulator is started on the same path.
  emulator.wait();
  // Once the close is announced, the old handles are dead: the checks below rely on this and do
  // not poll.
  ASSERT_TRUE(recorder().waitForNotification(NotifyCloseConnection));
  auto frame = monoFrame(0);
  EXPECT_EQ(service->send(mono, &frame.header), kDeviceGone);
  EXPECT_EQ(table().ServiceSetDeviceFlag(color, 0), kDeviceGone);
  int32_t device;
  EXPECT_NE(service->open(connection, DeviceTypeMono, device), 0u);
  int32_t none;
  EXPECT_NE(service->connect(none), 0u) << "the socket left behind answers nobody";

  // The restarted emulator replaces the stale socket.
  emulator.start();
  // This has to come before the connect, since the new connection's arrivals may be recorded as
  // soon as it stands.
  recorder().clear();
  int32_t next;
  ASSERT_TRUE(service->connectEventually(next));
  EXPECT_NE(next, connection);
  EXPECT_TRUE(recorder().waitForNotification(NotifyDeviceArrival, DeviceTypeMono));
  EXPECT_TRUE(recorder().waitForNotification(NotifyDeviceArrival, DeviceTypeColor));
  EXPECT_EQ(service->open(next, DeviceTypeColor, device), 0u);
}

TEST_F(VirtualService, StoppedEmulatorNeverBlocksTheCaller) {
  emulator.start();
  int32_t connection, mono, color;
  connectAndOpen(connection, mono, color);
  emulator.kill(SIGSTOP);
  // Sends queue and replace each other; none waits for the stopped reader.
  for (int i = 0; i < 100; ++i) {
    auto m = monoFrame(i);
    auto c = colorFrame(i);
    EXPECT_EQ(service->send(mono, &m.header), 0u);
    EXPECT_EQ(service->send(color, &c.header), 0u);
  }
  // A connect needs an answer that the stopped emulator cannot give, so it must come back with an
  // error rather than wait. The second try shows that the first leaves nothing behind that would
  // block it.
  int32_t other;
  EXPECT_NE(service->connect(other), 0u);
  EXPECT_NE(service->connect(other), 0u);
  // Still stopped: every call above returned while it was.
  emulator.kill(SIGCONT);
  // 1000 lies outside the loop's 0 to 99, so the picture awaited is not one of those sent before.
  // It goes out on the old handle, which must have outlived the stop and the failed connects.
  auto last = monoFrame(1000);
  EXPECT_EQ(service->send(mono, &last.header), 0u);
  EXPECT_TRUE(waitUntil([&] { return shows(last); })) << "the newest frame reaches the emulator once it runs again";
}

TEST_F(VirtualService, BadArgumentsAreRefused) {
  emulator.start();
  int32_t connection, mono, color;
  connectAndOpen(connection, mono, color);
  int32_t device;
  EXPECT_NE(service->open(connection, 3, device), 0u);
  // The table is called directly here and below, because the helpers take references and so cannot
  // pass a missing record.
  EXPECT_NE(table().ServiceConnect(nullptr), 0u);
  EXPECT_NE(table().ServiceOpenDevice(nullptr), 0u);
  EXPECT_NE(service->send(mono, nullptr), 0u);
  auto colour = colorFrame(0);
  EXPECT_NE(service->send(mono, &colour.header), 0u) << "a colour frame for the monochrome device";
  EXPECT_NE(table().ServiceCloseDevice(12345), 0u);
  // The same call succeeds on an open device, so the refusal below is due to the handle and not to
  // the flag.
  EXPECT_EQ(table().ServiceSetDeviceFlag(mono, 1), 0u);
  EXPECT_NE(table().ServiceSetDeviceFlag(12345, 1), 0u);
}

// An applet that repeats a mistake on every frame: each call gets its status,
// the log only the first of each kind, and the devices go on as before.
TEST_F(VirtualService, BadInputIsRefusedEveryTimeAndToldOncePerKind) {
  emulator.start();
  int32_t connection, mono, color;
  connectAndOpen(connection, mono, color);
  const auto colour = colorFrame(0);
  const auto plain = monoFrame(0);
  struct Case {
    const char* what;
    const char* told;  // in the line of its kind
    std::function<uint32_t()> call;
  };
  // Seven cases but six kinds: a wrong frame format is one kind for both devices. The second case
  // therefore looks for the line the first one caused and expects no line of its own.
  const Case cases[] = {
      {"a colour frame for the monochrome device",
       "a frame of format 3 for the monochrome device, which takes format 1",
       [&] { return service->send(mono, &colour.header); }},
      {"a monochrome frame for the colour device, of the same kind", "a frame of format 3 for the monochrome",
       [&] { return service->send(color, &plain.header); }},
      {"a frame without its bitmap", "a frame without its bitmap", [&] { return service->send(mono, nullptr); }},
      {"an area of three rectangles without them", "an area of 3 rectangles but no array of them",
       [&] { return service->table6().ServiceSendBitmapArea(mono, &plain.header, PriorityDefault, nullptr, 3); }},
      {"an open of device type 3", "ServiceOpenDevice of device type 3, neither monochrome (1) nor colour (2)",
       [&] {
         int32_t device;
         return service->open(connection, 3, device);
       }},
      {"a connect without its record", "ServiceConnect without its ConnectContext",
       [&] { return table().ServiceConnect(nullptr); }},
      {"an open without its record", "ServiceOpenDevice without its OpenContext",
       [&] { return table().ServiceOpenDevice(nullptr); }},
  };
  // Capturing starts only after the connect and the opens, so that only what the refused calls
  // cause is counted.
  CapturedStderr err;
  // All 1000 calls of a case run in a row, 7000 in total, and each must return the status even
  // after its log line has been written.
  for (const Case& c : cases)
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(c.call(), kInvalidParameter) << c.what << ", call " << i;
  for (const Case& c : cases) EXPECT_EQ(err.linesWith(c.told), 1u) << c.what;
  // This counts the lines of all kinds together, so a second line for the colour device, worded
  // differently from those looked for above, would be noticed here.
  EXPECT_EQ(err.linesWith(": refused with status 87 (told once"), 6u) << err.text();
  auto good = monoFrame(7);
  EXPECT_EQ(service->send(mono, &good.header), 0u);
  EXPECT_TRUE(waitUntil([&] { return shows(good); })) << "the device still shows what it is sent";
}
