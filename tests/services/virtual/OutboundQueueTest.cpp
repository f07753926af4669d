// The library's send queue: control messages keep their order and go first,
// a frame replaces the same device's frame that has not gone out yet, and a
// frame goes out as its changed rows unless whole is no larger.

#include <gtest/gtest.h>

#include <unistd.h>

#include <set>

#include "services/virtual/OutboundQueue.h"

using namespace lcd_protocol;
using lcd_virtual::ChangedRows;
using lcd_virtual::OutboundQueue;

namespace {

Bytes bitmap(Device d, std::uint8_t fill) {
  Bytes b(bitmapBytes(d), fill);
  b[0] = static_cast<std::uint8_t>(bitmapFormat(d));
  b[1] = b[2] = b[3] = 0;
  return b;
}

// A bitmap whose every row holds its own bytes, varied by `seed`.
Bytes patterned(Device d, int seed) {
  Bytes b = bitmap(d, 0);
  for (std::size_t i = 4; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 13 + seed * 7);
  return b;
}

ChangedRows rows(std::initializer_list<int> list) {
  ChangedRows r;
  for (int row : list) r.mark(row);
  return r;
}

ChangedRows everyRow(Device d) {
  ChangedRows r;
  r.markAll(rowCount(d));
  return r;
}

Bytes control(Device d) {
  Bytes out;
  encode(out, Open{d});
  return out;
}

MessageType typeOf(const Bytes& m) { return static_cast<MessageType>(m[4] | (m[5] << 8)); }

// What a popped message is: its type, and for whole frames the device and
// the first pixel.
std::string describe(const Bytes& m) {
  const auto type = typeOf(m);
  if (type == MessageType::FrameRows) return "rows " + std::to_string(m[8]);
  if (type != MessageType::Frame) return "open " + std::to_string(m[8]);
  return "frame " + std::to_string(m[8]) + " " + std::to_string(m[kHeaderSize + 12]);
}

// Every message that goes out, described, with " and a descriptor" where one
// goes with it.
std::vector<std::string> drain(OutboundQueue& q) {
  std::vector<std::string> out;
  Bytes m;
  UniqueFd descriptor;
  while (q.popInto(m, descriptor)) out.push_back(describe(m) + (descriptor ? " and a descriptor" : ""));
  return out;
}

// The next message, where only frames are expected.
bool popFrame(OutboundQueue& q, Bytes& storage) {
  UniqueFd descriptor;
  const bool popped = q.popInto(storage, descriptor);
  EXPECT_FALSE(descriptor);
  return popped;
}

// The next message, which must be a rows message, decoded.
FrameRows popRows(OutboundQueue& q, Bytes& storage) {
  EXPECT_TRUE(popFrame(q, storage));
  EXPECT_EQ(typeOf(storage), MessageType::FrameRows);
  auto decoded = decodeFrameRows(Body(storage).subspan(kHeaderSize));
  EXPECT_TRUE(decoded);
  return decoded.value_or(FrameRows{});
}

std::vector<std::pair<int, int>> runsOf(const FrameRows& m) {
  std::vector<std::pair<int, int>> out;
  for (const auto& run : m.runs) out.emplace_back(run.rows.first, run.rows.count);
  return out;
}

// Whether every run carries exactly the rows of `frame` (a bitmap record).
bool carriesRowsOf(const FrameRows& m, const Bytes& frame) {
  const std::size_t row = rowBytes(m.device);
  for (const auto& run : m.runs)
    if (!std::equal(run.pixels.begin(), run.pixels.end(), frame.begin() + 4 + run.rows.first * row)) return false;
  return !m.runs.empty();
}

// A queue whose colour frame has gone out whole once.
class QueueAfterAWholeFrame : public testing::Test {
protected:
  void SetUp() override {
    q.setFrame(Device::Color, 128, patterned(Device::Color, 0), everyRow(Device::Color));
    ASSERT_TRUE(popFrame(q, storage));
    ASSERT_EQ(typeOf(storage), MessageType::Frame);
  }
  OutboundQueue q;
  Bytes storage;
};

}  // namespace

TEST(OutboundQueue, ControlFirstThenFramesInTurnNewestWinning) {
  OutboundQueue q;
  q.setFrame(Device::Mono, 128, bitmap(Device::Mono, 1), everyRow(Device::Mono));
  q.pushControl(control(Device::Color));
  q.setFrame(Device::Color, 128, bitmap(Device::Color, 2), everyRow(Device::Color));
  q.setFrame(Device::Mono, 128, bitmap(Device::Mono, 3), everyRow(Device::Mono));
  q.pushControl(control(Device::Mono));
  EXPECT_EQ(drain(q), (std::vector<std::string>{"open 2", "open 1", "frame 1 3", "frame 2 2"}));
  EXPECT_EQ(q.droppedFrames(), 1u);
  EXPECT_TRUE(q.empty());
}

TEST(OutboundQueue, ADescriptorGoesOutWithItsControlMessageAlone) {
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  UniqueFd writeEnd(pipe[1]);
  OutboundQueue q;
  q.pushControl(control(Device::Mono));
  q.pushControl(control(Device::Color), UniqueFd(pipe[0]));
  q.setFrame(Device::Mono, 128, bitmap(Device::Mono, 1), everyRow(Device::Mono));
  q.pushControl(control(Device::Mono));
  EXPECT_EQ(drain(q), (std::vector<std::string>{"open 1", "open 2 and a descriptor", "open 1", "frame 1 1"}));
}

TEST(OutboundQueue, DroppedFrameDoesNotGoOut) {
  OutboundQueue q;
  q.setFrame(Device::Color, 128, bitmap(Device::Color, 9), everyRow(Device::Color));
  q.dropFrame(Device::Color);
  EXPECT_TRUE(q.empty());
  EXPECT_TRUE(drain(q).empty());
}

TEST(OutboundQueue, SteadyFramesReuseTheirBuffers) {
  OutboundQueue q;
  Bytes writing;
  writing.reserve(kHeaderSize + kMaxBody);
  std::set<const std::uint8_t*> storage;
  for (int i = 0; i < 6; ++i) {
    const Device d = i % 2 ? Device::Mono : Device::Color;
    q.setFrame(d, 128, bitmap(d, static_cast<std::uint8_t>(i)), i < 2 ? everyRow(d) : rows({i}));
    ASSERT_TRUE(popFrame(q, writing));
    storage.insert(writing.data());
  }
  // Three buffers circulate: the two slots and the one being written.
  EXPECT_LE(storage.size(), 3u);
}

TEST_F(QueueAfterAWholeFrame, ChangedRowsGoOutAsRunsOfTheNewFrame) {
  const Bytes next = patterned(Device::Color, 1);
  q.setFrame(Device::Color, 128, next, rows({0, 1, 2, 100, 239}));
  const FrameRows m = popRows(q, storage);
  EXPECT_EQ(runsOf(m), (std::vector<std::pair<int, int>>{{0, 3}, {100, 1}, {239, 1}}));
  EXPECT_EQ(m.priority, 128u);
  EXPECT_TRUE(carriesRowsOf(m, next));
}

TEST_F(QueueAfterAWholeFrame, FrameReplacedBeforeItWentOutLeavesItsRowsToTheNewer) {
  q.setFrame(Device::Color, 128, patterned(Device::Color, 1), rows({5, 6}));
  const Bytes newer = patterned(Device::Color, 2);
  q.setFrame(Device::Color, 128, newer, rows({6, 30}));
  const FrameRows m = popRows(q, storage);
  EXPECT_EQ(runsOf(m), (std::vector<std::pair<int, int>>{{5, 2}, {30, 1}}));
  EXPECT_TRUE(carriesRowsOf(m, newer));
  EXPECT_EQ(q.droppedFrames(), 1u);

  // Once a frame has gone out, the next carries its own rows only.
  q.setFrame(Device::Color, 128, patterned(Device::Color, 3), rows({7}));
  EXPECT_EQ(runsOf(popRows(q, storage)), (std::vector<std::pair<int, int>>{{7, 1}}));
}

TEST_F(QueueAfterAWholeFrame, NewPriorityAloneGoesOutAsOneRow) {
  const Bytes same = patterned(Device::Color, 0);
  q.setFrame(Device::Color, 200, same, ChangedRows{});
  const FrameRows m = popRows(q, storage);
  EXPECT_EQ(m.priority, 200u);
  EXPECT_EQ(runsOf(m), (std::vector<std::pair<int, int>>{{0, 1}}));
  EXPECT_TRUE(carriesRowsOf(m, same));
}

TEST_F(QueueAfterAWholeFrame, FrameGoesOutWholeOnlyWhenRowsWouldBeNoSmaller) {
  ChangedRows allButOne;
  for (int row = 1; row < kColorHeight; ++row) allButOne.mark(row);
  q.setFrame(Device::Color, 128, patterned(Device::Color, 1), allButOne);
  EXPECT_EQ(runsOf(popRows(q, storage)), (std::vector<std::pair<int, int>>{{1, kColorHeight - 1}}));

  q.setFrame(Device::Color, 128, patterned(Device::Color, 2), everyRow(Device::Color));
  ASSERT_TRUE(popFrame(q, storage));
  EXPECT_EQ(typeOf(storage), MessageType::Frame);
  auto whole = decodeFrame(Body(storage).subspan(kHeaderSize));
  ASSERT_TRUE(whole);
  const Bytes expected = patterned(Device::Color, 2);
  EXPECT_TRUE(std::equal(whole->pixels.begin(), whole->pixels.end(), expected.begin() + 4));
}

// A replaced whole frame makes its replacement whole too: the emulator has
// not seen the frame its rows would go onto.
TEST(OutboundQueue, FrameThatReplacesAWholeOneIsWhole) {
  OutboundQueue q;
  q.setFrame(Device::Mono, 128, patterned(Device::Mono, 0), everyRow(Device::Mono));
  q.setFrame(Device::Mono, 128, patterned(Device::Mono, 1), rows({3}));
  EXPECT_EQ(drain(q), (std::vector<std::string>{"frame 1 " + std::to_string(patterned(Device::Mono, 1)[4])}));
}
