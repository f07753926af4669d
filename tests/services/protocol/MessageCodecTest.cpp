// Round trips through the encoders and the order-checking parsers, and the
// framing of a stream that arrives in pieces.

#include <gtest/gtest.h>

#include "services/protocol/ClientInbound.h"
#include "services/protocol/EmulatorInbound.h"
#include "services/protocol/MessageCodec.h"

using namespace lcd_protocol;

namespace {

// Byte 0 carries the format and the pixels start at byte 4. Their value steps by 7 and wraps at
// 256, so with seed 5 byte 4 is 33 and byte 5 is 40; a copy shifted by one byte would not compare
// equal.
Bytes monoBitmap(std::uint8_t seed) {
  Bytes b(bitmapBytes(Device::Mono));
  b[0] = kBitmapFormatMono;
  for (std::size_t i = 4; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 7 + seed);
  return b;
}

// encode() appends to its buffer, while encodeFrame() leaves its buffer holding just the one
// frame. The frame is therefore built separately and appended, or it would replace the messages
// already in `out`.
Bytes withFrame(Bytes out, Device device, std::uint32_t priority, const Bytes& bitmap) {
  Bytes frame;
  encodeFrame(frame, device, priority, bitmap);
  out.insert(out.end(), frame.begin(), frame.end());
  return out;
}

}  // namespace

TEST(MessageCodec, AppletMessagesSurviveTheRoundTrip) {
  Bytes out;
  encode(out, Hello{kVersion, Role::Applet, 3, "Field \xC3\xA9 info"});
  encode(out, Open{Device::Color});
  encode(out, Close{Device::Mono});
  const Bytes bitmap = monoBitmap(5);
  out = withFrame(out, Device::Mono, 77, bitmap);

  EmulatorInbound in;
  in.reader().feed(out);
  auto hello = std::get<Hello>(*in.next());
  EXPECT_EQ(hello.capabilities, 3u);
  EXPECT_EQ(hello.name, "Field \xC3\xA9 info");
  EXPECT_EQ(hello.role, Role::Applet);
  EXPECT_EQ(std::get<Open>(*in.next()).device, Device::Color);
  EXPECT_EQ(std::get<Close>(*in.next()).device, Device::Mono);
  auto f = std::get<Frame>(*in.next());
  EXPECT_EQ(f.device, Device::Mono);
  EXPECT_EQ(f.priority, 77u);
  ASSERT_EQ(f.pixels.size(), kMonoPixelBytes);
  // A decoded Frame holds pixels without the four-byte bitmap header, so the comparison starts at
  // offset 4 of the source.
  EXPECT_TRUE(std::equal(f.pixels.begin(), f.pixels.end(), bitmap.begin() + 4));
  // next() is empty both when the input is used up and after an error; failed() tells the two
  // apart.
  EXPECT_FALSE(in.next());
  EXPECT_FALSE(in.failed()) << in.error();
}

TEST(MessageCodec, EmulatorMessagesSurviveTheRoundTrip) {
  Bytes out;
  encode(out, Welcome{kVersion, 42});
  encode(out, Arrival{Device::Color});
  encode(out, Buttons{Device::Color, 0x4100});
  encode(out, OpenReply{Device::Color, 1167});
  encode(out, Removal{Device::Mono});

  ClientInbound in(Role::Applet);
  // The parser checks order but sees just the emulator's side of the talk, so it has to be told of
  // the open request before the reply to it is parsed.
  in.expectOpenReply(Device::Color);
  in.reader().feed(out);
  EXPECT_EQ(std::get<Welcome>(*in.next()).clientId, 42u);
  EXPECT_EQ(std::get<Arrival>(*in.next()).device, Device::Color);
  auto b = std::get<Buttons>(*in.next());
  EXPECT_EQ(b.word, 0x4100u);
  auto r = std::get<OpenReply>(*in.next());
  EXPECT_EQ(r.device, Device::Color);
  EXPECT_EQ(r.status, 1167u);
  EXPECT_EQ(std::get<Removal>(*in.next()).device, Device::Mono);
  EXPECT_FALSE(in.failed()) << in.error();
}

TEST(MessageCodec, CommandsAndRepliesSurviveTheRoundTrip) {
  Bytes request;
  encode(request, Hello{kVersion, Role::Control, 0, "ctl"});
  encode(request, Command{{"snapshot", "color", "/tmp/a b.png"}});
  EmulatorInbound server;
  server.reader().feed(request);
  EXPECT_EQ(std::get<Hello>(*server.next()).role, Role::Control);
  EXPECT_EQ(std::get<Command>(*server.next()).args, (std::vector<std::string>{"snapshot", "color", "/tmp/a b.png"}));

  Bytes reply;
  encode(reply, Welcome{kVersion, 1});
  encode(reply, CommandReply{1, "unknown device \"x\""});
  ClientInbound client(Role::Control);
  client.expectCommandReply();
  client.reader().feed(reply);
  ASSERT_TRUE(client.next());
  auto r = std::get<CommandReply>(*client.next());
  EXPECT_EQ(r.status, 1u);
  EXPECT_EQ(r.text, "unknown device \"x\"");
}

// A socket delivers a stream in arbitrary pieces; the parser must give the
// same messages whether they come whole or one byte at a time.
TEST(MessageCodec, StreamFedByteByByteGivesTheSameMessages) {
  Bytes out;
  encode(out, Hello{kVersion, Role::Applet, 1, "a"});
  out = withFrame(out, Device::Mono, 9, monoBitmap(1));
  encode(out, Close{Device::Mono});

  EmulatorInbound in;
  std::vector<std::size_t> kinds;
  for (std::uint8_t byte : out) {
    // `byte` lives for one pass of the loop, so the messages come out whole only if the reader
    // keeps its own copy of what it is fed.
    in.reader().feed({&byte, 1});
    while (auto m = in.next()) kinds.push_back(m->index());
  }
  EXPECT_FALSE(in.failed()) << in.error();
  // These are positions in the message variant: Hello is 0, Frame 3 and Close 2. Reordering the
  // variant's alternatives changes them.
  EXPECT_EQ(kinds, (std::vector<std::size_t>{0, 3, 2}));
}

TEST(MessageCodec, FrameRowsSurviveTheRoundTrip) {
  struct Case {
    Device device;
    std::vector<RowRun> runs;
  };
  for (const Case& c : {Case{Device::Mono, {{0, 1}, {10, 5}, {15, 3}, {42, 1}}},
                        Case{Device::Color, {{0, 15}, {100, 15}, {225, 15}}}, Case{Device::Color, {{239, 1}}}}) {
    Bytes pixels(pixelBytes(c.device));
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 11 + i / 4096);
    Bytes out;
    encodeFrameRows(out, c.device, 300, pixels, c.runs);
    ASSERT_EQ(out.size(), kHeaderSize + frameRowsBodyBytes(c.device, c.runs));
    auto m = decodeFrameRows(Body(out).subspan(kHeaderSize));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->device, c.device);
    EXPECT_EQ(m->priority, 300u);
    ASSERT_EQ(m->runs.size(), c.runs.size());
    const std::size_t row = rowBytes(c.device);
    for (std::size_t i = 0; i < c.runs.size(); ++i) {
      const auto& run = m->runs[i];
      EXPECT_EQ(run.rows.first, c.runs[i].first);
      EXPECT_EQ(run.rows.count, c.runs[i].count);
      ASSERT_EQ(run.pixels.size(), c.runs[i].count * row);
      EXPECT_TRUE(std::equal(run.pixels.begin(), run.pixels.end(), pixels.begin() + c.runs[i].first * row));
    }
  }
}

// Rows cost their pixels and four bytes a run beside the twelve fixed ones;
// a run of every row is larger than a whole frame.
TEST(MessageCodec, RowsBodySizeCountsRunsAndRows) {
  const std::vector<RowRun> bands{{0, 15}, {100, 15}, {225, 15}};
  // Three runs with 45 rows between them: 12 + 12 + 57600 = 57624 bytes.
  EXPECT_EQ(frameRowsBodyBytes(Device::Color, bands), 12u + 3 * 4 + 45 * 1280u);
  const std::vector<RowRun> all{{0, kMonoHeight}};
  EXPECT_EQ(frameRowsBodyBytes(Device::Mono, all), 16u + kMonoPixelBytes);
  EXPECT_GT(frameRowsBodyBytes(Device::Mono, all), frameBodyBytes(Device::Mono));
  EXPECT_EQ(frameBodyBytes(Device::Color), kMaxBody);
}

// The order of sizes matters. The colour frame comes first and makes the buffer large enough, the
// smaller mono frame must not give that storage back, and the second colour frame then has to fit
// without a new allocation, which would move data().
TEST(MessageCodec, FrameBufferReusedAcrossFramesKeepsItsStorage) {
  Bytes buffer;
  Bytes colour(bitmapBytes(Device::Color));
  colour[0] = kBitmapFormatColor;
  encodeFrame(buffer, Device::Color, 1, colour);
  const auto* storage = buffer.data();
  encodeFrame(buffer, Device::Mono, 1, monoBitmap(2));
  encodeFrame(buffer, Device::Color, 1, colour);
  EXPECT_EQ(buffer.data(), storage);
  EXPECT_EQ(buffer.size(), kHeaderSize + kMaxBody);
}

// The stream is cut ten bytes before the end of the frame. The Hello is complete and comes out;
// the frame stays pending, and pending() counts just its bytes, no longer those of the Hello.
// Feeding the last ten completes it.
TEST(MessageCodec, TruncatedMessageWaitsForTheRestWithoutFailing) {
  Bytes hello;
  encode(hello, Hello{kVersion, Role::Applet, 1, "a"});
  Bytes out = withFrame(hello, Device::Mono, 128, monoBitmap(0));
  EmulatorInbound in;
  in.reader().feed({out.data(), out.size() - 10});
  EXPECT_TRUE(in.next());
  EXPECT_FALSE(in.next());
  EXPECT_FALSE(in.failed());
  EXPECT_EQ(in.reader().pending(), kHeaderSize + kFrameFixedBytes + bitmapBytes(Device::Mono) - 10);
  in.reader().feed({out.data() + out.size() - 10, 10});
  EXPECT_EQ(std::get<Frame>(*in.next()).priority, 128u);
}

// The encoders trust their callers for sizes; a caller that breaks that stops
// the process in every build instead of sending (or reading) the wrong bytes.
TEST(MessageCodecDeathTest, FramesOfTheWrongSizeStopTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const Bytes tenBytes(10, 0);
  const Bytes monoPixels(pixelBytes(Device::Mono), 0);
  Bytes out;
  EXPECT_DEATH(encodeFrame(out, Device::Mono, 0, tenBytes), "internal check failed");
  EXPECT_DEATH(encodeFrameRows(out, Device::Mono, 0, tenBytes, std::vector<RowRun>{{0, 1}}), "internal check failed");
  EXPECT_DEATH(encodeFrameRows(out, Device::Mono, 0, monoPixels, std::vector<RowRun>{}), "internal check failed");
  EXPECT_DEATH(encodeFrameRows(out, Device::Mono, 0, monoPixels, std::vector<RowRun>{{40, 4}}),
               "internal check failed");
}

TEST(MessageCodec, SharedFrameMessagesSurviveTheRoundTrip) {
  Bytes out;
  encode(out, Hello{kVersion, Role::Applet, 3 | kOfferSharedFrames, "a"});
  encode(out, OpenShared{Device::Color});
  encode(out, SharedRows{Device::Color, 0, 1, {{0, kColorHeight}}});
  encode(out, SharedRows{Device::Color, 200, 0, {{0, 1}, {1, 3}, {239, 1}}});
  EmulatorInbound in;
  in.reader().feed(out);
  EXPECT_EQ(std::get<Hello>(*in.next()).capabilities, 3 | kOfferSharedFrames);
  in.allowSharedFrames();
  EXPECT_EQ(std::get<OpenShared>(*in.next()).device, Device::Color);
  auto whole = std::get<SharedRows>(*in.next());
  EXPECT_EQ(whole.slot, 1u);
  auto rows = std::get<SharedRows>(*in.next());
  EXPECT_EQ(rows.device, Device::Color);
  EXPECT_EQ(rows.priority, 200u);
  EXPECT_EQ(rows.slot, 0u);
  ASSERT_EQ(rows.runs.size(), 3u);
  EXPECT_EQ(rows.runs[2].first, 239);
  EXPECT_EQ(rows.runs[2].count, 1);
  EXPECT_FALSE(in.failed()) << in.error();

  Bytes back;
  encode(back, Welcome{kVersion, 7, kFeatureSharedFrames});
  encode(back, OpenSharedReply{Device::Color, 0, true});
  encode(back, OpenSharedReply{Device::Mono, 1167, false});
  ClientInbound client(Role::Applet, 3 | kOfferSharedFrames);
  client.expectOpenReply(Device::Color, true);
  client.expectOpenReply(Device::Mono, true);
  client.reader().feed(back);
  auto welcome = std::get<Welcome>(*client.next());
  EXPECT_EQ(welcome.clientId, 7u);
  EXPECT_EQ(client.features(), kFeatureSharedFrames);
  auto taken = std::get<OpenSharedReply>(*client.next());
  EXPECT_TRUE(taken.shared);
  auto refused = std::get<OpenSharedReply>(*client.next());
  EXPECT_FALSE(refused.shared);
  EXPECT_EQ(refused.status, 1167u);
  EXPECT_FALSE(client.failed()) << client.error();
}

// The welcome of an emulator that has no features is the one it always sent:
// its features word is the word that was reserved.
TEST(MessageCodec, AWelcomeWithoutFeaturesIsTheOneOfBefore) {
  Bytes out;
  encode(out, Welcome{kVersion, 0x01020304});
  EXPECT_EQ(out, (Bytes{8, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 4, 3, 2, 1}));
}
