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
#include "services/protocol/MessageCodec.h"

using namespace emulator_test;
namespace proto = lcd_protocol;

namespace {

// "whole P" or "rows P: FIRST+COUNT ..." for each frame message, P its
// priority, and "open" and "close".
class FrameLog {
public:
  void add(const proto::ClientMessage& m) {
    std::string line;
    if (auto* whole = std::get_if<proto::Frame>(&m)) {
      line = "whole " + std::to_string(whole->priority);
    } else if (auto* rows = std::get_if<proto::FrameRows>(&m)) {
      line = "rows " + std::to_string(rows->priority) + ":";
      for (const auto& run : rows->runs)
        line += " " + std::to_string(run.rows.first) + "+" + std::to_string(run.rows.count);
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

private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// Welcomes the library, announces both devices, opens them on every request
// and logs the frames. After each open it calls `afterOpen` before it reads
// on.
FakeEmulator::Script recording(FrameLog& log, const std::function<void(int socket)>& afterOpen = {}) {
  return [&log, afterOpen](int socket, FakeEmulator& self) {
    proto::EmulatorInbound inbound;
    if (!self.readMessage(socket, inbound)) return false;
    proto::Bytes out;
    proto::encode(out, proto::Welcome{proto::kVersion, 1});
    proto::encode(out, proto::Arrival{proto::Device::Mono});
    proto::encode(out, proto::Arrival{proto::Device::Color});
    self.sendBytes(socket, out);
    while (auto m = self.readMessage(socket, inbound)) {
      log.add(*m);
      if (auto* open = std::get_if<proto::Open>(&*m)) {
        proto::Bytes reply;
        proto::encode(reply, proto::OpenReply{open->device, 0});
        self.sendBytes(socket, reply);
        if (afterOpen) afterOpen(socket);
      }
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

  void connect(const std::function<void(int socket)>& afterOpen = {}) {
    fake = std::make_unique<FakeEmulator>(path, recording(log, afterOpen));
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
