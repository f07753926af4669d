// The library's send queue: control messages keep their order and go first,
// and a frame replaces the same device's frame that has not gone out yet.

#include <gtest/gtest.h>

#include <set>

#include "services/virtual/OutboundQueue.h"

using namespace lcd_protocol;
using lcd_virtual::OutboundQueue;

namespace {

Bytes bitmap(Device d, std::uint8_t fill) {
  Bytes b(bitmapBytes(d), fill);
  b[0] = static_cast<std::uint8_t>(bitmapFormat(d));
  b[1] = b[2] = b[3] = 0;
  return b;
}

Bytes control(Device d) {
  Bytes out;
  encode(out, Open{d});
  return out;
}

// What a popped message is: its type, and for frames the device and the
// first pixel.
std::string describe(const Bytes& m) {
  const auto type = static_cast<MessageType>(m[4]);
  if (type != MessageType::Frame) return "open " + std::to_string(m[8]);
  return "frame " + std::to_string(m[8]) + " " + std::to_string(m[kHeaderSize + 12]);
}

std::vector<std::string> drain(OutboundQueue& q) {
  std::vector<std::string> out;
  Bytes m;
  while (q.popInto(m)) out.push_back(describe(m));
  return out;
}

}  // namespace

TEST(OutboundQueue, ControlFirstThenFramesInTurnNewestWinning) {
  OutboundQueue q;
  q.setFrame(Device::Mono, 128, bitmap(Device::Mono, 1));
  q.pushControl(control(Device::Color));
  q.setFrame(Device::Color, 128, bitmap(Device::Color, 2));
  q.setFrame(Device::Mono, 128, bitmap(Device::Mono, 3));
  q.pushControl(control(Device::Mono));
  EXPECT_EQ(drain(q), (std::vector<std::string>{"open 2", "open 1", "frame 1 3", "frame 2 2"}));
  EXPECT_EQ(q.droppedFrames(), 1u);
  EXPECT_TRUE(q.empty());
}

TEST(OutboundQueue, DroppedFrameDoesNotGoOut) {
  OutboundQueue q;
  q.setFrame(Device::Color, 128, bitmap(Device::Color, 9));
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
    q.setFrame(i % 2 ? Device::Mono : Device::Color, 128, bitmap(i % 2 ? Device::Mono : Device::Color, i));
    ASSERT_TRUE(q.popInto(writing));
    storage.insert(writing.data());
  }
  // Three buffers circulate: the two slots and the one being written.
  EXPECT_LE(storage.size(), 3u);
}
