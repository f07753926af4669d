// Which frames the library sends whole and which as their changed rows,
// seen by a fake emulator that records every frame message: the first frame
// after each open is whole, changed rows go out as their runs, a frame that
// changes every row goes out whole, a new priority alone as one row, an
// unchanged frame not at all, and rows never follow an open they were not
// meant for.

#include <gtest/gtest.h>

#include <sys/ioctl.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "EmulatorProcess.h"
#include "FakeEmulator.h"
#include "ServiceUnderTest.h"
#include "services/protocol/FrameMemory.h"
#include "services/protocol/MessageCodec.h"

using namespace emulator_test;
namespace proto = lcd_protocol;

namespace {

std::string runsOf(const std::vector<proto::RowRun>& runs) {
  std::string out;
  for (const auto& run : runs) out += " " + std::to_string(run.first) + "+" + std::to_string(run.count);
  return out;
}

// "whole P", "rows P: FIRST+COUNT ..." or "slot S P: FIRST+COUNT ..." for
// each frame message, P its priority, and "open", "open shared" and "close".
class FrameLog {
public:
  void add(const proto::ClientMessage& m) {
    std::string line;
    if (auto* whole = std::get_if<proto::Frame>(&m)) {
      line = "whole " + std::to_string(whole->priority);
    } else if (auto* rows = std::get_if<proto::FrameRows>(&m)) {
      std::vector<proto::RowRun> runs;
      for (const auto& run : rows->runs) runs.push_back(run.rows);
      line = "rows " + std::to_string(rows->priority) + ":" + runsOf(runs);
    } else if (auto* shared = std::get_if<proto::SharedRows>(&m)) {
      line =
          "slot " + std::to_string(shared->slot) + " " + std::to_string(shared->priority) + ":" + runsOf(shared->runs);
    } else if (std::holds_alternative<proto::OpenShared>(m)) {
      line = "open shared";
    } else if (std::holds_alternative<proto::Open>(m)) {
      line = "open";
    } else if (std::holds_alternative<proto::Close>(m)) {
      line = "close";
    } else {
      return;
    }
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
  }
  std::vector<std::string> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  // The memory of the latest shared open, as the emulator maps it.
  void share(std::shared_ptr<proto::FrameMemory> memory) {
    std::lock_guard lock(mutex_);
    memory_ = std::move(memory);
  }
  std::shared_ptr<proto::FrameMemory> memory() const {
    std::lock_guard lock(mutex_);
    return memory_;
  }

private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  std::shared_ptr<proto::FrameMemory> memory_;
};

// Welcomes the library, announces both devices, opens them on every request
// and logs the frames. After each open it calls `afterOpen` before it reads
// on. Given `features`, it takes them; then it maps the memory of each shared
// open, and copies nothing from it: the test says when it has.
FakeEmulator::Script recording(FrameLog& log, const std::function<void(int socket)>& afterOpen = {},
                               std::uint16_t features = 0) {
  return [&log, afterOpen, features](int socket, FakeEmulator& self) {
    proto::EmulatorInbound inbound;
    auto hello = self.readMessage(socket, inbound);
    if (!hello) return false;
    const bool offered = std::get<proto::Hello>(*hello).capabilities & proto::kOfferSharedFrames;
    if (features) inbound.allowSharedFrames();
    proto::Bytes out;
    proto::encode(out, proto::Welcome{proto::kVersion, 1, offered ? features : std::uint16_t{0}});
    proto::encode(out, proto::Arrival{proto::Device::Mono});
    proto::encode(out, proto::Arrival{proto::Device::Color});
    self.sendBytes(socket, out);
    while (auto m = self.readMessage(socket, inbound)) {
      log.add(*m);
      proto::Bytes reply;
      if (auto* open = std::get_if<proto::Open>(&*m)) {
        proto::encode(reply, proto::OpenReply{open->device, 0});
      } else if (auto* shared = std::get_if<proto::OpenShared>(&*m)) {
        std::string error;
        log.share(proto::FrameMemory::adopt(shared->device, self.takeDescriptor(), error));
        proto::encode(reply, proto::OpenSharedReply{shared->device, 0, log.memory() != nullptr});
      } else {
        continue;
      }
      self.sendBytes(socket, reply);
      if (afterOpen) afterOpen(socket);
    }
    return false;
  };
}

class FrameRows : public testing::Test {
protected:
  TempDir dir;
  std::string path = dir.path() + "/socket";
  EmulatorProcess env{path};  // only sets LCD_EMULATOR_SOCKET; never started
  FrameLog log;
  std::atomic<bool> halfWritten{false}, readOn{false};
  std::unique_ptr<FakeEmulator> fake;
  ServiceUnderTest service;
  int32_t connection = LCD_INVALID_HANDLE;

  void connect(const std::function<void(int socket)>& afterOpen = {}, std::uint16_t features = 0) {
    fake = std::make_unique<FakeEmulator>(path, recording(log, afterOpen, features));
    ASSERT_EQ(service.connect(connection), 0u);
    ASSERT_TRUE(service.recorder().waitForNotification(NotifyDeviceArrival, DeviceTypeColor));
  }

  // Connects through a fake that, after the first open, stops reading once
  // the library's next message has begun to arrive (then `halfWritten`),
  // until the test sets `readOn`.
  void connectHoldingReads() {
    connect([this](int socket) {
      if (halfWritten) return;
      waitUntil([&] {
        int queued = 0;
        return ::ioctl(socket, FIONREAD, &queued) == 0 && queued > 0;
      });
      halfWritten = true;
      waitUntil([&] { return readOn.load(); });
    });
  }
};

void invertRows(DeviceBitmapMono& frame, std::initializer_list<int> rows) {
  for (int row : rows)
    for (int x = 0; x < LCD_MONO_WIDTH; ++x) frame.pixels[row * LCD_MONO_WIDTH + x] ^= 0xFF;
}

}  // namespace

TEST_F(FrameRows, LibrarySendsChangedRowsAndWholeFramesWhereTheyBelong) {
  connect();
  int32_t mono;
  ASSERT_EQ(service.open(connection, DeviceTypeMono, mono), 0u);

  std::vector<std::string> expected{"open"};
  auto send = [&](const DeviceBitmapMono& frame, uint32_t priority, const char* line) {
    ASSERT_EQ(service.send(mono, &frame.header, priority), 0u);
    if (*line) expected.push_back(line);
    // Each frame has gone out before the next is made: none replaces another.
    ASSERT_TRUE(waitUntil([&] { return log.lines().size() == expected.size(); })) << line;
  };
  DeviceBitmapMono frame = monoFrame(1);
  send(frame, 128, "whole 128");
  invertRows(frame, {3, 4, 5, 20});
  send(frame, 128, "rows 128: 3+3 20+1");
  invertRows(frame, {0, 42});
  send(frame, 128, "rows 128: 0+1 42+1");
  for (int row = 0; row < LCD_MONO_HEIGHT; ++row) invertRows(frame, {row});
  send(frame, 128, "whole 128");
  send(frame, 200, "rows 200: 0+1");
  send(frame, 200, "");  // unchanged: nothing goes out
  invertRows(frame, {41});
  send(frame, 200, "rows 200: 41+1");

  ASSERT_EQ(service.table().ServiceCloseDevice(mono), 0u);
  ASSERT_EQ(service.open(connection, DeviceTypeMono, mono), 0u);
  expected.insert(expected.end(), {"close", "open"});
  invertRows(frame, {7});
  send(frame, 200, "whole 200");
  EXPECT_EQ(log.lines(), expected);
}

// The emulator reads nothing while a whole colour frame, larger than the
// socket holds, is half written; the two frames queued behind it merge, and
// the one that goes out carries the rows of both.
TEST_F(FrameRows, FrameReplacedBeforeItWentOutLeavesItsRowsToTheNewer) {
  connectHoldingReads();
  int32_t color;
  ASSERT_EQ(service.open(connection, DeviceTypeColor, color), 0u);
  auto frame = std::make_unique<DeviceBitmapColor>(colorFrame(1));
  ASSERT_EQ(service.send(color, &frame->header), 0u);
  ASSERT_TRUE(waitUntil([&] { return halfWritten.load(); }));
  for (int row : {3, 4, 5}) frame->pixels[row * LCD_COLOR_WIDTH * 4] ^= 0xFF;
  ASSERT_EQ(service.send(color, &frame->header), 0u);
  frame->pixels[20 * LCD_COLOR_WIDTH * 4 + 9] ^= 0xFF;
  ASSERT_EQ(service.send(color, &frame->header), 0u);
  readOn = true;
  ASSERT_TRUE(waitUntil([&] { return log.lines().size() == 3; }));
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"open", "whole 128", "rows 128: 3+3 20+1"}));
}

// An open queued behind a half-written whole frame goes out ahead of the
// rows still waiting for the earlier open; those rows must not follow it.
// The emulator answers the open only once it reads again, after the library
// has stopped waiting for it; the next open takes that answer, and its first
// frame goes out whole.
TEST_F(FrameRows, OpenDropsRowsOfTheEarlierOpenThatHaveNotGoneOut) {
  connectHoldingReads();
  int32_t color;
  ASSERT_EQ(service.open(connection, DeviceTypeColor, color), 0u);
  auto frame = std::make_unique<DeviceBitmapColor>(colorFrame(1));
  ASSERT_EQ(service.send(color, &frame->header), 0u);
  ASSERT_TRUE(waitUntil([&] { return halfWritten.load(); }));
  frame->pixels[3 * LCD_COLOR_WIDTH * 4] ^= 0xFF;
  ASSERT_EQ(service.send(color, &frame->header), 0u);
  int32_t again;
  EXPECT_NE(service.open(connection, DeviceTypeColor, again), 0u) << "nobody reads to answer it";
  readOn = true;
  ASSERT_TRUE(waitUntil([&] { return service.open(connection, DeviceTypeColor, again) == 0u; }));
  ASSERT_EQ(service.send(again, &frame->header), 0u);
  ASSERT_TRUE(waitUntil([&] { return log.lines().size() == 4; }));
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"open", "whole 128", "open", "whole 128"}));
}

// An emulator that takes shared frames but copies nothing gets the first two
// frames in the two slots and the next ones inline; once it has copied the
// slot of the older one, that slot takes the next frame. The rows are those
// that changed, as inline.
TEST_F(FrameRows, SlotsTheEmulatorHasNotReleasedAreNotWrittenAndTheFrameGoesInline) {
  connect({}, proto::kFeatureSharedFrames);
  int32_t mono;
  ASSERT_EQ(service.open(connection, DeviceTypeMono, mono), 0u);
  ASSERT_TRUE(log.memory()) << "the library's memory passes the emulator's checks";
  std::vector<std::string> expected{"open shared"};
  DeviceBitmapMono frame = monoFrame(1);
  auto send = [&](const char* line) {
    ASSERT_EQ(service.send(mono, &frame.header, 128), 0u);
    expected.push_back(line);
    ASSERT_TRUE(waitUntil([&] { return log.lines().size() == expected.size(); })) << line;
  };
  send("slot 0 128: 0+43");
  invertRows(frame, {3});
  send("slot 1 128: 3+1");
  invertRows(frame, {4, 5});
  send("rows 128: 4+2");
  // The inline frame left the slots alone: slot 0 still holds the rows of
  // the first frame.
  const DeviceBitmapMono first = monoFrame(1);
  proto::Bytes seen(proto::kMonoPixelBytes);
  const proto::RowRun rowsFourAndFive{4, 2};
  log.memory()->readRows(0, {&rowsFourAndFive, 1}, seen);
  EXPECT_TRUE(std::equal(seen.begin() + 4 * LCD_MONO_WIDTH, seen.begin() + 6 * LCD_MONO_WIDTH,
                         first.pixels + 4 * LCD_MONO_WIDTH));
  log.memory()->countCopied();
  invertRows(frame, {6});
  send("slot 0 128: 6+1");
  invertRows(frame, {7});
  send("rows 128: 7+1");
  log.memory()->countCopied();
  log.memory()->countCopied();
  invertRows(frame, {8});
  send("slot 1 128: 8+1");
  EXPECT_EQ(log.lines(), expected);
}

// An emulator from before shared frames answers the offer with a welcome
// that takes nothing: the opens are plain and the frames inline.
TEST_F(FrameRows, AnEmulatorThatTakesNoSharedFramesGetsPlainOpensAndInlineFrames) {
  connect();
  int32_t mono;
  ASSERT_EQ(service.open(connection, DeviceTypeMono, mono), 0u);
  DeviceBitmapMono frame = monoFrame(1);
  ASSERT_EQ(service.send(mono, &frame.header, 128), 0u);
  invertRows(frame, {9});
  ASSERT_EQ(service.send(mono, &frame.header, 128), 0u);
  ASSERT_TRUE(waitUntil([&] { return log.lines().size() == 3; }));
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"open", "whole 128", "rows 128: 9+1"}));
}
