// Frames in, the browser's canvas out: a viewer that applies each message to
// what it had ends with the frame the device shows, whole or after changed
// rows, and only the rows that changed travel.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "FrameMessage.h"
#include "ViewerScreen.h"

namespace lcd_protocol {
// Kept in the type's own namespace so argument-dependent lookup finds it when std::vector and
// gtest compare runs; in the unnamed namespace below, their templates would miss it.
bool operator==(const RowRun& a, const RowRun& b) { return a.first == b.first && a.count == b.count; }
}  // namespace lcd_protocol

namespace {

using lcd_protocol::Device;
using lcd_protocol::RowRun;
namespace proto = lcd_protocol;

const ViewerScreen::Rows kEveryRow = ViewerScreen::Rows().set();

int widthOf(Device d) { return d == Device::Mono ? proto::kMonoWidth : proto::kColorWidth; }

// What the page's canvas holds, as RGB: mono lit white, dark black.
using Canvas = std::vector<std::uint8_t>;

// A mono byte becomes three equal ones, so 129 gives 255, 255, 255. A colour pixel is four bytes
// with blue first: 10, 20, 30 and a fourth, which is dropped, give 30, 20, 10.
Canvas canvasOf(Device d, const std::vector<std::uint8_t>& shown) {
  Canvas out;
  if (d == Device::Mono) {
    for (std::uint8_t v : shown) out.insert(out.end(), 3, v > 128 ? 255 : 0);
  } else {
    for (std::size_t i = 0; i < shown.size(); i += 4) out.insert(out.end(), {shown[i + 2], shown[i + 1], shown[i]});
  }
  return out;
}

// Decodes as the page does; the runs it found are returned.
std::vector<RowRun> apply(const QByteArray& message, Device d, Canvas& canvas) {
  // Byte 0 is the device and byte 1 the number of runs, then come two bytes for each run, its
  // first row and its count, and the rest is one zlib stream. Two runs make a head of 2 + 2 * 2 =
  // 6 bytes.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(message.constData());
  EXPECT_EQ(bytes[0], proto::deviceIndex(d));
  std::vector<RowRun> runs;
  std::size_t pixels = 0;
  for (int i = 0; i < bytes[1]; ++i) {
    runs.push_back({bytes[2 + 2 * i], bytes[3 + 2 * i]});
    pixels += static_cast<std::size_t>(runs.back().count) * widthOf(d);
  }
  const std::size_t head = 2 + 2 * runs.size();
  const std::size_t perPixel = d == Device::Mono ? 1 : 3;
  // The spare byte lets a stream that is one byte too long still decompress, so the size check
  // below reports it.
  std::vector<Bytef> raw(pixels * perPixel + 1);
  // Goes in as the buffer's capacity and comes back as the number of bytes decompressed.
  uLongf size = raw.size();
  EXPECT_EQ(uncompress(raw.data(), &size, bytes + head, message.size() - head), Z_OK);
  EXPECT_EQ(size, pixels * perPixel);
  // Runs on through the packed pixels without a gap while p jumps from run to run: with runs {5,
  // 3} and {100, 1}, row 100 starts right after three rows of data.
  std::size_t at = 0;
  for (const RowRun& run : runs) {
    for (int p = run.first * widthOf(d); p < (run.first + run.count) * widthOf(d); ++p) {
      for (int c = 0; c < 3; ++c) canvas[p * 3 + c] = d == Device::Mono ? (raw[at] ? 255 : 0) : raw[at + c];
      at += perPixel;
    }
  }
  return runs;
}

std::vector<std::uint8_t> randomFrame(Device d, std::mt19937& rng) {
  std::vector<std::uint8_t> f(proto::pixelBytes(d));
  for (auto& b : f) b = static_cast<std::uint8_t>(rng());
  return f;
}

TEST(FrameMessage, WholeFrameDecodesToTheCanvasOfEitherScreen) {
  std::mt19937 rng(7);
  for (Device d : {Device::Mono, Device::Color}) {
    const auto frame = randomFrame(d, rng);
    // 77 is neither 0 nor 255, so a mono pixel the message fails to write shows up in the
    // comparison.
    Canvas canvas(canvasOf(d, frame).size(), 77);
    const auto runs = apply(frame_message::encodeWhole(d, frame), d, canvas);
    EXPECT_EQ(runs, (std::vector<RowRun>{{0, static_cast<std::uint16_t>(proto::rowCount(d))}}));
    EXPECT_EQ(canvas, canvasOf(d, frame));
  }
}

TEST(FrameMessage, MonoLitAboveHalfAsTheSnapshotIs) {
  std::vector<std::uint8_t> frame(proto::kMonoPixelBytes, 0);
  frame[0] = 128;  // dark
  frame[1] = 129;  // lit
  frame[2] = 255;
  // A mono pixel takes three canvas bytes, so pixels 0, 1 and 2 start at 0, 3 and 6.
  Canvas canvas(proto::kMonoPixelBytes * 3, 0);
  apply(frame_message::encodeWhole(Device::Mono, frame), Device::Mono, canvas);
  EXPECT_EQ(canvas[0], 0);
  EXPECT_EQ(canvas[3], 255);
  EXPECT_EQ(canvas[6], 255);
}

// The rows to alter and the runs that must come of them, ascending and with neighbours merged. The
// set matters: a row listed twice could have the same byte flipped back.
struct RowsCase {
  Device device;
  std::set<int> changed;
  std::vector<RowRun> runs;
};

class ChangedRows : public testing::TestWithParam<RowsCase> {};

TEST_P(ChangedRows, OnlyTheChangedRowsTravelAndTheCanvasEndsEqual) {
  const RowsCase& c = GetParam();
  std::mt19937 rng(11);
  auto frame = randomFrame(c.device, rng);
  ViewerScreen viewers(c.device);
  viewers.reset(frame);
  Canvas canvas = canvasOf(c.device, frame);
  const std::size_t rowBytes = proto::rowBytes(c.device);
  // One byte at a random place in the row; XOR with 0xff changes it whatever it was, as 0x00
  // becomes 0xff.
  for (int row : c.changed) frame[row * rowBytes + rng() % rowBytes] ^= 0xff;
  const auto runs = viewers.update(frame, kEveryRow);
  EXPECT_EQ(runs, c.runs);
  // With no changed row there is nothing to encode, and the case is done.
  if (runs.empty()) return;
  EXPECT_EQ(apply(frame_message::encode(c.device, frame, runs), c.device, canvas), c.runs);
  EXPECT_EQ(canvas, canvasOf(c.device, frame));
  EXPECT_TRUE(viewers.update(frame, kEveryRow).empty()) << "the viewers have this frame now";
}

// Rows 5, 6 and 7 touch and become {5, 3}, while 100 stands alone as {100, 1}. The empty case must
// give no run at all, and rows 0 and 239 are the ends of the colour screen.
INSTANTIATE_TEST_SUITE_P(Runs, ChangedRows,
                         testing::Values(RowsCase{Device::Color, {}, {}}, RowsCase{Device::Color, {0}, {{0, 1}}},
                                         RowsCase{Device::Color, {239}, {{239, 1}}},
                                         RowsCase{Device::Color, {5, 6, 7, 100}, {{5, 3}, {100, 1}}},
                                         RowsCase{Device::Mono, {0, 42}, {{0, 1}, {42, 1}}},
                                         RowsCase{Device::Mono, {10, 11, 12, 13}, {{10, 4}}}));

TEST(FrameMessage, EveryOtherRowChangedStillFitsItsHead) {
  std::mt19937 rng(3);
  auto frame = randomFrame(Device::Color, rng);
  ViewerScreen viewers(Device::Color);
  viewers.reset(frame);
  Canvas canvas = canvasOf(Device::Color, frame);
  // Rows 0, 2, 4 and so on never touch, so none merge: 240 rows give 120 runs, the most there can
  // be. The count still fits its single byte, and the head takes 2 + 2 * 120 = 242 bytes.
  for (int row = 0; row < proto::kColorHeight; row += 2) frame[row * proto::rowBytes(Device::Color)] ^= 1;
  const auto runs = viewers.update(frame, kEveryRow);
  EXPECT_EQ(runs.size(), 120u);
  apply(frame_message::encode(Device::Color, frame, runs), Device::Color, canvas);
  EXPECT_EQ(canvas, canvasOf(Device::Color, frame));
}

TEST(ViewerScreen, LooksOnlyAtTheRowsAnnouncedAsChanged) {
  std::mt19937 rng(5);
  auto frame = randomFrame(Device::Color, rng);
  ViewerScreen viewers(Device::Color);
  viewers.reset(frame);
  const std::size_t rowBytes = proto::rowBytes(Device::Color);
  frame[3 * rowBytes] ^= 1;
  frame[50 * rowBytes] ^= 1;
  ViewerScreen::Rows announced;
  // Row 50 is changed and announced, 51 announced but unchanged, 3 changed but unannounced; only
  // 50 may give a run.
  announced.set(50).set(51);
  EXPECT_EQ(viewers.update(frame, announced), (std::vector<RowRun>{{50, 1}}));
  // Works only if the update before took over no more than the announced rows. Had it stored the
  // whole frame, row 3 would compare equal here and its change would never reach a viewer.
  EXPECT_EQ(viewers.update(frame, kEveryRow), (std::vector<RowRun>{{3, 1}})) << "row 3 waits for its announcement";
}

}  // namespace
