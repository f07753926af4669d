// Which rows the emulator announces as changed, and what the screen holds
// then: the server runs in this process, raw applets speak to it from a
// thread of their own. A rows message from the device's owner announces its
// runs alone and puts exactly those rows on the screen; a whole new picture
// announces every row, and the same picture again nothing; rows of an applet
// whose frame is not shown announce nothing until its frame is; the screen
// never goes on showing the frame of an applet that has left.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <future>
#include <string>
#include <vector>

#include "EmulatorProcess.h"
#include "EmulatorServer.h"
#include "RawApplet.h"

using namespace emulator_test;
using lcd_protocol::Device;
namespace proto = lcd_protocol;

namespace {

struct Change {
  Device device;
  int first, count;
  // The screen's rows of the band when it was announced.
  std::vector<std::uint8_t> rows;
};

// Every row of the frame a different byte, from `seed` on.
std::vector<std::uint8_t> rowPattern(Device d, int seed) {
  std::vector<std::uint8_t> pixels(proto::pixelBytes(d));
  const std::size_t rowBytes = proto::rowBytes(d);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(seed + i / rowBytes);
  return pixels;
}

std::vector<std::uint8_t> bandOf(const std::vector<std::uint8_t>& pixels, Device d, int first, int count) {
  const std::size_t rowBytes = proto::rowBytes(d);
  return {pixels.begin() + first * rowBytes, pixels.begin() + (first + count) * rowBytes};
}

class ScreenChanges : public testing::Test {
protected:
  ScreenChanges() {
    std::string error;
    auto socket = ListeningSocket::open(dir.path() + "/socket", error);
    EXPECT_TRUE(socket) << error;
    server = std::make_unique<EmulatorServer>(std::move(socket));
    QObject::connect(server.get(), &EmulatorServer::screenChanged, [this](Device d, proto::RowRun rows) {
      changes.push_back({d, rows.first, rows.count, bandOf(server->device(d).shown(), d, rows.first, rows.count)});
    });
  }

  // Runs a client's step on its thread while this one serves it.
  void client(const std::function<void()>& step) {
    auto done = std::async(std::launch::async, step);
    serveUntil([&] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    done.get();
  }

  bool serveUntil(const std::function<bool()>& condition) {
    return waitUntil([&] {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      return condition();
    });
  }

  std::unique_ptr<RawApplet> connectAndOpen(const std::string& name, Device d) {
    std::unique_ptr<RawApplet> a;
    client([&] {
      a = std::make_unique<RawApplet>(name, dir.path() + "/socket");
      if (a->connected()) {
        EXPECT_EQ(a->open(d), std::optional<std::uint32_t>(0)) << name;
      }
    });
    EXPECT_TRUE(a->connected()) << name;
    return a;
  }

  static void sendRows(RawApplet& a, Device d, std::uint32_t priority, const std::vector<std::uint8_t>& pixels,
                       const std::vector<proto::RowRun>& runs) {
    proto::Bytes bytes;
    proto::encodeFrameRows(bytes, d, priority, pixels, runs);
    a.sendRaw(bytes);
  }

  static void sendFrame(RawApplet& a, Device d, std::uint32_t priority, const std::vector<std::uint8_t>& pixels) {
    proto::Bytes bitmap(4, 0);
    bitmap[0] = static_cast<std::uint8_t>(proto::bitmapFormat(d));
    bitmap.insert(bitmap.end(), pixels.begin(), pixels.end());
    proto::Bytes bytes;
    proto::encodeFrame(bytes, d, priority, bitmap);
    a.sendRaw(bytes);
  }

  // Waits for `count` more changes than `from` and returns them.
  std::vector<Change> changesAfter(std::size_t from, std::size_t count) {
    EXPECT_TRUE(serveUntil([&] { return changes.size() >= from + count; }))
        << "changes: " << changes.size() - from << ", expected " << count;
    return {changes.begin() + static_cast<long>(std::min(from, changes.size())), changes.end()};
  }

  int argc = 1;
  char name[16] = "screen_changes";
  char* argv[1] = {name};
  QCoreApplication app{argc, argv};
  TempDir dir;
  std::unique_ptr<EmulatorServer> server;
  std::vector<Change> changes;
};

TEST_F(ScreenChanges, RowsOfTheOwnerAnnounceTheirRunsAlone) {
  for (Device d : {Device::Mono, Device::Color}) {
    SCOPED_TRACE(d == Device::Mono ? "mono" : "colour");
    auto a = connectAndOpen("a", d);
    const auto first = rowPattern(d, 0);
    std::size_t from = changes.size();
    client([&] { sendFrame(*a, d, 100, first); });
    auto seen = changesAfter(from, 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].device, d);
    EXPECT_EQ(seen[0].first, 0);
    EXPECT_EQ(seen[0].count, proto::rowCount(d));
    EXPECT_EQ(seen[0].rows, first);

    const auto second = rowPattern(d, 100);
    const std::vector<proto::RowRun> runs = {{3, 5}, {9, 1}, {40, 3}};
    from = changes.size();
    client([&] { sendRows(*a, d, 100, second, runs); });
    seen = changesAfter(from, runs.size());
    ASSERT_EQ(seen.size(), runs.size());
    std::vector<std::uint8_t> expected = first;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(seen[i].device, d);
      EXPECT_EQ(seen[i].first, runs[i].first);
      EXPECT_EQ(seen[i].count, runs[i].count);
      EXPECT_EQ(seen[i].rows, bandOf(second, d, runs[i].first, runs[i].count)) << "run " << i;
      std::copy_n(second.begin() + runs[i].first * proto::rowBytes(d), runs[i].count * proto::rowBytes(d),
                  expected.begin() + runs[i].first * proto::rowBytes(d));
    }
    EXPECT_EQ(server->device(d).shown(), expected) << "rows outside the runs keep the first frame's";
  }
}

// Rows of an applet that does not own the device go onto its own frame; the
// screen shows that frame whole once the applet owns the device.
TEST_F(ScreenChanges, RowsOfAnotherAppletShowOnlyWithItsWholeFrame) {
  const Device d = Device::Color;
  auto a = connectAndOpen("a", d);
  auto b = connectAndOpen("b", d);
  const auto ofA = rowPattern(d, 0);
  const auto ofB = rowPattern(d, 50);
  std::size_t from = changes.size();
  client([&] { sendFrame(*b, d, 100, ofB); });
  changesAfter(from, 1);
  client([&] { sendFrame(*a, d, 200, ofA); });
  changesAfter(from, 2);
  ASSERT_EQ(server->device(d).shown(), ofA);

  from = changes.size();
  const auto rowsOfB = rowPattern(d, 150);
  const std::uint64_t framesBefore = server->device(d).frames();
  client([&] { sendRows(*b, d, 100, rowsOfB, {{10, 4}}); });
  ASSERT_TRUE(serveUntil([&] { return server->device(d).frames() > framesBefore; }));
  EXPECT_EQ(changes.size(), from) << "rows of an applet not shown changed the screen";
  EXPECT_EQ(server->device(d).shown(), ofA);

  client([&] { a->close(d); });
  auto seen = changesAfter(from, 1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, 0);
  EXPECT_EQ(seen[0].count, proto::rowCount(d));
  auto expected = ofB;
  std::copy_n(rowsOfB.begin() + 10 * proto::rowBytes(d), 4 * proto::rowBytes(d),
              expected.begin() + 10 * proto::rowBytes(d));
  EXPECT_EQ(seen[0].rows, expected);
}

// Rows that take the owner's priority to 0 turn the screen black, every row
// of it; the next rows at a priority above 0 show the frame whole again.
TEST_F(ScreenChanges, RowsAtPriorityZeroBlankTheWholeScreen) {
  const Device d = Device::Mono;
  auto a = connectAndOpen("a", d);
  const auto frame = rowPattern(d, 1);
  std::size_t from = changes.size();
  client([&] { sendFrame(*a, d, 100, frame); });
  changesAfter(from, 1);

  from = changes.size();
  client([&] { sendRows(*a, d, 0, frame, {{2, 1}}); });
  auto seen = changesAfter(from, 1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, 0);
  EXPECT_EQ(seen[0].count, proto::rowCount(d));
  EXPECT_EQ(seen[0].rows, std::vector<std::uint8_t>(proto::pixelBytes(d), 0));

  from = changes.size();
  client([&] { sendRows(*a, d, 100, rowPattern(d, 7), {{2, 1}}); });
  seen = changesAfter(from, 1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].count, proto::rowCount(d)) << "the screen was black: all of it changes";
}

// A whole frame the screen shows already changes nothing; a new one from the
// owner announces every row.
TEST_F(ScreenChanges, AWholeFrameAnnouncesOnlyANewPicture) {
  const Device d = Device::Color;
  auto a = connectAndOpen("a", d);
  const auto first = rowPattern(d, 0);
  std::size_t from = changes.size();
  client([&] { sendFrame(*a, d, 100, first); });
  changesAfter(from, 1);

  from = changes.size();
  const std::uint64_t framesBefore = server->device(d).frames();
  client([&] { sendFrame(*a, d, 100, first); });
  ASSERT_TRUE(serveUntil([&] { return server->device(d).frames() > framesBefore; }));
  EXPECT_EQ(changes.size(), from) << "the same picture again was announced";

  const auto second = rowPattern(d, 30);
  client([&] { sendFrame(*a, d, 100, second); });
  auto seen = changesAfter(from, 1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, 0);
  EXPECT_EQ(seen[0].count, proto::rowCount(d));
  EXPECT_EQ(seen[0].rows, second);
  EXPECT_EQ(server->device(d).shown(), second);
}

// The screen shows the frame of the applet that goes until it has gone, then
// the next applet's; rows of the new owner go onto that.
TEST_F(ScreenChanges, TheScreenLeavesTheFrameOfAnAppletThatGoes) {
  const Device d = Device::Color;
  auto a = connectAndOpen("a", d);
  auto b = connectAndOpen("b", d);
  const auto ofA = rowPattern(d, 0);
  const auto ofB = rowPattern(d, 50);
  std::size_t from = changes.size();
  client([&] { sendFrame(*b, d, 100, ofB); });
  client([&] { sendFrame(*a, d, 200, ofA); });
  changesAfter(from, 2);
  ASSERT_EQ(server->device(d).shown(), ofA);

  from = changes.size();
  a.reset();
  auto seen = changesAfter(from, 1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].count, proto::rowCount(d));
  EXPECT_EQ(seen[0].rows, ofB);

  from = changes.size();
  const auto rowsOfB = rowPattern(d, 150);
  client([&] { sendRows(*b, d, 100, rowsOfB, {{10, 4}}); });
  seen = changesAfter(from, 1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, 10);
  EXPECT_EQ(seen[0].rows, bandOf(rowsOfB, d, 10, 4));
}

// Rows that take the shown applet's priority below another's hand the screen
// to that one, which is a change even where its frame equals what the rows
// made of the one shown before.
TEST_F(ScreenChanges, RowsThatHandTheScreenOnAnnounceIt) {
  const Device d = Device::Color;
  auto a = connectAndOpen("a", d);
  auto b = connectAndOpen("b", d);
  const auto ofA = rowPattern(d, 0);
  const auto rowsOfA = rowPattern(d, 90);
  auto ofB = ofA;
  std::copy_n(rowsOfA.begin() + 10 * proto::rowBytes(d), 4 * proto::rowBytes(d), ofB.begin() + 10 * proto::rowBytes(d));
  std::size_t from = changes.size();
  client([&] { sendFrame(*a, d, 200, ofA); });
  changesAfter(from, 1);
  const std::uint64_t framesBefore = server->device(d).frames();
  client([&] { sendFrame(*b, d, 100, ofB); });
  ASSERT_TRUE(serveUntil([&] { return server->device(d).frames() > framesBefore; }));
  ASSERT_EQ(server->device(d).shown(), ofA);

  from = changes.size();
  client([&] { sendRows(*a, d, 50, rowsOfA, {{10, 4}}); });
  auto seen = changesAfter(from, 1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, 0);
  EXPECT_EQ(seen[0].count, proto::rowCount(d));
  EXPECT_EQ(seen[0].rows, ofB);
}

}  // namespace
