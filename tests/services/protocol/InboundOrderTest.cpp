// Every malformed, oversized or out-of-order message ends the connection with
// a reason, and nothing after it is delivered.

#include <gtest/gtest.h>

#include <functional>

#include "services/protocol/ByteWriter.h"
#include "services/protocol/ClientInbound.h"
#include "services/protocol/EmulatorInbound.h"
#include "services/protocol/MessageCodec.h"

using namespace lcd_protocol;

namespace {

// A hello with a one-letter name. That letter is the message's last byte, the one removed by the
// case whose name runs past the body.
Bytes hello(Role role = Role::Applet) {
  Bytes out;
  encode(out, Hello{kVersion, role, 3, "x"});
  return out;
}

// Writes an 8-byte header and then `body`, taking the length word as given. It is not checked
// against the body, so a case can announce more bytes than it sends, as with kMaxBody + 1 and an
// empty body.
Bytes raw(std::uint32_t length, std::uint16_t type, std::uint16_t reserved, const Bytes& body) {
  Bytes out;
  ByteWriter w(out);
  w.u32(length);
  w.u16(type);
  w.u16(reserved);
  w.bytes(body);
  return out;
}

// Lowest byte first whatever the host's byte order: 128 becomes 80 00 00 00 in hex.
Bytes le32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
          static_cast<std::uint8_t>(v >> 24)};
}

// Returns a new buffer with the parts in order; callers also pass their own buffer as the first
// part to append to it.
Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Three words and then `pixels` filler bytes. Device 1 goes with format 1 and device 2 with format
// 3; the cases break one of these or the byte count.
Bytes frameBody(std::uint32_t device, std::uint32_t format, std::size_t pixels) {
  Bytes body = cat({le32(device), le32(128), le32(format)});
  body.resize(body.size() + pixels, 0xAB);
  return body;
}

Bytes le16(std::uint16_t v) { return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}; }

// A rows message for `device` whose count word says `count` and whose runs
// are `runs` (first row, row count), each with its monochrome rows' bytes;
// `trim` bytes more (or fewer) at the end.
Bytes rowsMessage(std::uint32_t device, std::uint32_t count, const std::vector<std::pair<int, int>>& runs,
                  int trim = 0) {
  Bytes body = cat({le32(device), le32(128), le32(count)});
  for (auto [first, rows] : runs) {
    body = cat({body, le16(static_cast<std::uint16_t>(first)), le16(static_cast<std::uint16_t>(rows))});
    body.resize(body.size() + static_cast<std::size_t>(rows) * rowBytes(Device::Mono), 0x5A);
  }
  body.resize(static_cast<std::size_t>(static_cast<long>(body.size()) + trim), 0x5A);
  // The length word is taken after trimming, so header and body agree and the fault lies in what
  // the runs claim: two rows with `trim` -1 are a well-framed message one byte short.
  return raw(static_cast<std::uint32_t>(body.size()), 12, 0, body);
}

Bytes openMono() {
  Bytes out;
  encode(out, Open{Device::Mono});
  return out;
}

// Built by hand from the same parts as the broken frames, so it differs from them only in having
// the right device, format and size: 12 bytes of words and then kMonoPixelBytes.
Bytes wholeFrameMono() {
  Bytes b = frameBody(1, 1, kMonoPixelBytes);
  return raw(static_cast<std::uint32_t>(b.size()), 6, 0, b);
}

// An applet that opened the monochrome device and sent it a whole frame.
Bytes wholeMono() { return cat({hello(), openMono(), wholeFrameMono()}); }

Bytes closeMono() {
  Bytes out;
  encode(out, Close{Device::Mono});
  return out;
}

// A shared rows message for `device` naming `slot`, whose count word says
// `count` and whose runs are `runs`; `extra` bytes after them.
Bytes sharedRowsMessage(std::uint32_t device, std::uint32_t slot, std::uint32_t count,
                        const std::vector<std::pair<int, int>>& runs, std::size_t extra = 0) {
  // Four words and four bytes a run, with no pixels, since those lie in the named slot. One run
  // over the whole screen is a 20-byte body.
  Bytes body = cat({le32(device), le32(128), le32(slot), le32(count)});
  for (auto [first, rows] : runs)
    body = cat({body, le16(static_cast<std::uint16_t>(first)), le16(static_cast<std::uint16_t>(rows))});
  // Counted in the length word below, so the surplus has to be noticed from the run count and not
  // from the framing.
  body.resize(body.size() + extra, 0);
  return raw(static_cast<std::uint32_t>(body.size()), 15, 0, body);
}

Bytes openSharedMono() {
  Bytes out;
  encode(out, OpenShared{Device::Mono});
  return out;
}

// An applet that opened the monochrome device sharing memory, and wrote a
// whole frame into slot 0.
Bytes sharedWholeMono() { return cat({hello(), openSharedMono(), sharedRowsMessage(1, 0, 1, {{0, kMonoHeight}})}); }

struct BadStream {
  const char* what;
  std::function<Bytes()> bytes;
  const char* reason;  // a fragment of the error text
  int accepted = 0;    // messages after the hello that precede the bad one
  bool shared = true;  // the emulator takes shared frames after the hello
};

// googletest finds this by argument-dependent lookup and prints the case's name; without it a
// failing case would be shown as raw object bytes.
void PrintTo(const BadStream& c, std::ostream* os) { *os << c.what; }

}  // namespace

class EmulatorSideRejects : public testing::TestWithParam<BadStream> {};

// Besides the failure itself this checks the reason and the number of messages that came out
// first, so a stream refused too early fails the test as well as one refused too late.
TEST_P(EmulatorSideRejects, EndsTheConnectionAndDeliversNothingAfter) {
  const BadStream& c = GetParam();
  // A valid close follows the bad message: it must not be delivered.
  Bytes stream = cat({c.bytes(), closeMono()});
  EmulatorInbound in;
  // Everything is fed before the first next(), yet shared frames are allowed only once the hello
  // comes out. That works because each call decodes just one message, so the permission is in
  // place before the shared open is looked at.
  in.reader().feed(stream);
  int delivered = 0;
  // next() gives nothing both when the bytes run out and when the stream is refused, so only
  // failed() below tells the two apart.
  while (auto m = in.next()) {
    // As the emulator does once it has read the hello.
    if (std::holds_alternative<Hello>(*m) && c.shared) in.allowSharedFrames();
    // The hello is left out, so wholeMono() counts 2, its open and its frame, and a further reopen
    // makes 3. The close at the end would add one more if it got through.
    if (!std::holds_alternative<Hello>(*m)) ++delivered;
  }
  EXPECT_TRUE(in.failed()) << c.what;
  // A fragment match ties each case to its own rule; any other refusal would pass the check above.
  EXPECT_NE(in.error().find(c.reason), std::string::npos) << c.what << ": " << in.error();
  EXPECT_EQ(delivered, c.accepted) << c.what;
}

// One case a line or two, as a table reads: clang-format would spread each
// lambda over lines of its own.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, EmulatorSideRejects, testing::Values(
  BadStream{"body longer than the limit", [] { return cat({hello(), raw(kMaxBody + 1, 6, 0, {})}); }, "exceeds"},
  BadStream{"length word of 4 GiB", [] { return raw(0xFFFFFFFFu, 1, 0, {}); }, "exceeds"},
  BadStream{"reserved header word set", [] { return raw(0, 1, 1, {}); }, "reserved"},
  BadStream{"type 0", [] { return raw(0, 0, 0, {}); }, "unknown message type"},
  BadStream{"type past the last", [] { return raw(0, 16, 0, {}); }, "unknown message type"},
  BadStream{"open before hello", [] { return closeMono(); }, "first message"},
  BadStream{"hello with another magic",
            [] { Bytes h = hello(); h[8] ^= 1; return h; }, "malformed hello"},
  BadStream{"hello of another version",
            [] { Bytes out; encode(out, Hello{kVersion + 1, Role::Applet, 1, "x"}); return out; },
            "unsupported protocol version"},
  BadStream{"hello whose name runs past the body",
            [] { Bytes h = hello(); h[0] -= 1; h.pop_back(); return h; }, "malformed hello"},
  BadStream{"hello with an unknown role",
            [] { Bytes h = hello(); h[14] = 9; return h; }, "malformed hello"},
  BadStream{"second hello", [] { return cat({hello(), hello()}); }, "not allowed"},
  BadStream{"frame for device 3",
            [] { Bytes b = frameBody(3, 1, kMonoPixelBytes); return cat({hello(), raw(b.size(), 6, 0, b)}); },
            "malformed"},
  BadStream{"mono frame with the colour format word",
            [] { Bytes b = frameBody(1, 3, kMonoPixelBytes); return cat({hello(), raw(b.size(), 6, 0, b)}); },
            "malformed"},
  BadStream{"mono frame one pixel short",
            [] { Bytes b = frameBody(1, 1, kMonoPixelBytes - 1); return cat({hello(), raw(b.size(), 6, 0, b)}); },
            "malformed"},
  BadStream{"colour frame a byte short",
            [] { Bytes b = frameBody(2, 3, kColorPixelBytes - 1); return cat({hello(), raw(b.size(), 6, 0, b)}); },
            "malformed"},
  BadStream{"open with trailing bytes",
            [] { Bytes b = cat({le32(1), le32(0)}); return cat({hello(), raw(b.size(), 3, 0, b)}); }, "malformed"},
  BadStream{"command from an applet",
            [] { Bytes c; encode(c, Command{{"quit"}}); return cat({hello(), c}); }, "not allowed"},
  BadStream{"frame from a control client",
            [] { Bytes b = frameBody(1, 1, kMonoPixelBytes); return cat({hello(Role::Control), raw(b.size(), 6, 0, b)}); },
            "not allowed"},
  BadStream{"command without arguments",
            [] { return cat({hello(Role::Control), raw(2, 10, 0, {0, 0})}); }, "malformed"},
  BadStream{"rows below the screen's last row",
            [] { return cat({wholeMono(), rowsMessage(1, 1, {{40, 4}})}); }, "malformed", 2},
  BadStream{"rows that start past the screen",
            [] { return cat({wholeMono(), rowsMessage(1, 1, {{43, 1}})}); }, "malformed", 2},
  BadStream{"overlapping runs",
            [] { return cat({wholeMono(), rowsMessage(1, 2, {{0, 5}, {4, 2}})}); }, "malformed", 2},
  BadStream{"runs out of order",
            [] { return cat({wholeMono(), rowsMessage(1, 2, {{10, 2}, {0, 2}})}); }, "malformed", 2},
  BadStream{"a run of no rows",
            [] { return cat({wholeMono(), rowsMessage(1, 2, {{3, 0}, {5, 1}})}); }, "malformed", 2},
  BadStream{"rows a byte short",
            [] { return cat({wholeMono(), rowsMessage(1, 1, {{3, 2}}, -1)}); }, "malformed", 2},
  BadStream{"rows with a byte more",
            [] { return cat({wholeMono(), rowsMessage(1, 1, {{3, 2}}, 1)}); }, "malformed", 2},
  BadStream{"fewer runs than the count says",
            [] { return cat({wholeMono(), rowsMessage(1, 3, {{3, 2}, {7, 1}})}); }, "malformed", 2},
  BadStream{"rows without a run", [] { return cat({wholeMono(), rowsMessage(1, 0, {})}); }, "malformed", 2},
  BadStream{"more runs than the screen has rows",
            [] {
              // 43 good one-row runs, but a count of 44. A screen of 43 rows cannot hold 44 runs
              // that are ordered, separate and not empty, so the count alone is enough to show the
              // message wrong.
              std::vector<std::pair<int, int>> runs;
              for (int row = 0; row < kMonoHeight; ++row) runs.emplace_back(row, 1);
              return cat({wholeMono(), rowsMessage(1, kMonoHeight + 1, runs)});
            },
            "malformed", 2},
  BadStream{"rows for device 3", [] { return cat({wholeMono(), rowsMessage(3, 1, {{0, 1}})}); }, "malformed", 2},
  BadStream{"rows before a whole frame",
            [] { return cat({hello(), openMono(), rowsMessage(1, 1, {{0, 1}})}); }, "no whole frame", 1},
  BadStream{"rows after a reopen before a whole frame",
            [] { return cat({wholeMono(), openMono(), rowsMessage(1, 1, {{0, 1}})}); }, "no whole frame", 3},
  BadStream{"rows from a control client",
            [] { return cat({hello(Role::Control), rowsMessage(1, 1, {{0, 1}})}); }, "not allowed"},
  BadStream{"reply sent by a client",
            [] { Bytes r; encode(r, OpenReply{Device::Mono, 0}); return cat({hello(), r}); }, "not allowed"},
  BadStream{"shared open where the emulator took no shared frames",
            [] { return cat({hello(), openSharedMono()}); }, "not allowed", 0, false},
  BadStream{"shared rows where the emulator took no shared frames",
            [] { return cat({wholeMono(), sharedRowsMessage(1, 0, 1, {{0, 1}})}); }, "not allowed", 2, false},
  BadStream{"shared rows from a control client",
            [] { return cat({hello(Role::Control), sharedRowsMessage(1, 0, 1, {{0, 1}})}); }, "not allowed"},
  BadStream{"shared open with trailing bytes",
            [] { Bytes b = cat({le32(1), le32(0)}); return cat({hello(), raw(b.size(), 13, 0, b)}); }, "malformed"},
  BadStream{"shared open for device 3",
            [] { Bytes b = le32(3); return cat({hello(), raw(b.size(), 13, 0, b)}); }, "malformed"},
  BadStream{"shared rows in slot 2",
            [] { return cat({sharedWholeMono(), sharedRowsMessage(1, 2, 1, {{0, 1}})}); }, "malformed", 2},
  BadStream{"shared rows in slot 4 GiB - 1",
            [] { return cat({sharedWholeMono(), sharedRowsMessage(1, 0xFFFFFFFFu, 1, {{0, 1}})}); }, "malformed", 2},
  BadStream{"shared rows below the screen's last row",
            [] { return cat({sharedWholeMono(), sharedRowsMessage(1, 0, 1, {{40, 4}})}); }, "malformed", 2},
  BadStream{"shared rows of a colour screen's height on the monochrome one",
            [] { return cat({hello(), openSharedMono(), sharedRowsMessage(1, 0, 1, {{0, kColorHeight}})}); },
            "malformed", 1},
  BadStream{"shared runs out of order",
            [] { return cat({sharedWholeMono(), sharedRowsMessage(1, 1, 2, {{10, 2}, {0, 2}})}); }, "malformed", 2},
  BadStream{"shared overlapping runs",
            [] { return cat({sharedWholeMono(), sharedRowsMessage(1, 1, 2, {{0, 5}, {4, 2}})}); }, "malformed", 2},
  BadStream{"shared rows without a run",
            [] { return cat({sharedWholeMono(), sharedRowsMessage(1, 1, 0, {})}); }, "malformed", 2},
  BadStream{"shared rows with fewer runs than the count says",
            [] { return cat({sharedWholeMono(), sharedRowsMessage(1, 1, 2, {{3, 1}})}); }, "malformed", 2},
  BadStream{"shared rows with a byte more",
            [] { return cat({sharedWholeMono(), sharedRowsMessage(1, 1, 1, {{3, 1}}, 1)}); }, "malformed", 2},
  BadStream{"shared rows with a count of 4 GiB - 1",
            [] { return cat({sharedWholeMono(), sharedRowsMessage(1, 1, 0xFFFFFFFFu, {{3, 1}})}); }, "malformed", 2},
  BadStream{"shared rows before a whole frame",
            [] { return cat({hello(), openSharedMono(), sharedRowsMessage(1, 0, 1, {{0, 42}})}); }, "no whole frame",
            1},
  BadStream{"shared rows after a shared reopen before a whole frame",
            [] { return cat({sharedWholeMono(), openSharedMono(), sharedRowsMessage(1, 1, 1, {{5, 1}})}); },
            "no whole frame", 3}));
// clang-format on

// Rows go onto a whole frame of their own device; a close in between is no
// fault (the rows crossed it), and every row of the screen may be its own run.
TEST(EmulatorSide, AcceptsRowsAfterAWholeFrameOfTheirDevice) {
  // One run for each of the 43 rows is the most a message can carry, one below the count refused
  // in the table.
  std::vector<std::pair<int, int>> everyRow;
  for (int row = 0; row < kMonoHeight; ++row) everyRow.emplace_back(row, 1);
  // The first rows message has adjacent runs, row 0 and then rows 1 to 42, which touch but do not
  // overlap. The second needs no new whole frame after the close, whereas after a reopen it would.
  Bytes stream =
      cat({wholeMono(), rowsMessage(1, 2, {{0, 1}, {1, 42}}), closeMono(), rowsMessage(1, kMonoHeight, everyRow)});
  EmulatorInbound in;
  in.reader().feed(stream);
  std::vector<std::size_t> rows;
  while (auto m = in.next())
    if (auto* r = std::get_if<FrameRows>(&*m)) rows.push_back(r->runs.size());
  EXPECT_FALSE(in.failed()) << in.error();
  EXPECT_EQ(rows, (std::vector<std::size_t>{2, static_cast<std::size_t>(kMonoHeight)}));

  Bytes colour;
  encode(colour, Open{Device::Color});
  in.reader().feed(cat({colour, rowsMessage(2, 1, {{0, 1}})}));
  while (in.next()) {
  }
  EXPECT_TRUE(in.failed()) << "rows for the colour device, which had no whole frame";
}

// Shared rows that cover the screen, in one run or in adjacent ones, are a
// whole frame after a shared open or a plain one; rows after an inline whole
// frame may come shared too.
TEST(EmulatorSide, SharedRowsThatCoverTheScreenAreAWholeFrame) {
  // 20 rows and 23 rows make up all 43, so slot 0 gets a whole frame in two adjacent runs, and the
  // single row 7 may follow in slot 1. The plain open starts over: an inline whole frame then
  // stands behind shared row 42, the last of the screen. In the table, 42 of 43 rows are not
  // enough.
  const Bytes stream =
      cat({hello(), openSharedMono(), sharedRowsMessage(1, 0, 2, {{0, 20}, {20, 23}}),
           sharedRowsMessage(1, 1, 1, {{7, 1}}), openMono(), wholeFrameMono(), sharedRowsMessage(1, 1, 1, {{42, 1}})});
  EmulatorInbound in;
  in.reader().feed(stream);
  std::vector<std::uint32_t> slots;
  while (auto m = in.next()) {
    // Allowed before the next call to next(), which would otherwise refuse the shared open as not
    // allowed.
    if (std::holds_alternative<Hello>(*m)) in.allowSharedFrames();
    if (auto* r = std::get_if<SharedRows>(&*m)) slots.push_back(r->slot);
  }
  EXPECT_FALSE(in.failed()) << in.error();
  EXPECT_EQ(slots, (std::vector<std::uint32_t>{0, 1, 1}));
}

// One expected reply is spent by the first OpenReply, so the identical second one has nothing to
// match. The three calls to next() are the welcome, the awaited reply and the refusal.
TEST(ClientSide, AcceptsOneReplyPerRequestAndRejectsTheNext) {
  Bytes stream;
  encode(stream, Welcome{kVersion, 1});
  encode(stream, OpenReply{Device::Mono, 0});
  encode(stream, OpenReply{Device::Mono, 0});
  ClientInbound in(Role::Applet);
  // Registered before any reply is read; a reply is refused unless an open is waiting for it.
  in.expectOpenReply(Device::Mono);
  in.reader().feed(stream);
  EXPECT_TRUE(in.next());
  EXPECT_TRUE(in.next());
  EXPECT_FALSE(in.next());
  EXPECT_TRUE(in.failed());
  EXPECT_NE(in.error().find("never asked for"), std::string::npos) << in.error();
}

// The device is part of the match: with a monochrome open waiting, a colour reply ends the
// connection right after the welcome.
TEST(ClientSide, ReplyForTheOtherDeviceIsNotTheAwaitedOne) {
  Bytes stream;
  encode(stream, Welcome{kVersion, 1});
  encode(stream, OpenReply{Device::Color, 0});
  ClientInbound in(Role::Applet);
  in.expectOpenReply(Device::Mono);
  in.reader().feed(stream);
  EXPECT_TRUE(in.next());
  EXPECT_FALSE(in.next());
  EXPECT_TRUE(in.failed());
}

// Four streams, each wrong in one way: an arrival with no welcome first, a welcome of the next
// version, a second welcome, and a command's reply sent to an applet. Only the failure is checked,
// not the message it falls on, since the first two fail at once and the others after a good
// welcome.
TEST(ClientSide, RejectsAnythingBeforeTheWelcomeAndAnotherVersion) {
  for (const auto& make : std::vector<std::function<Bytes()>>{[] {
                                                                Bytes b;
                                                                encode(b, Arrival{Device::Mono});
                                                                return b;
                                                              },
                                                              [] {
                                                                Bytes b;
                                                                encode(b, Welcome{kVersion + 1, 1});
                                                                return b;
                                                              },
                                                              [] {
                                                                Bytes b;
                                                                encode(b, Welcome{kVersion, 1});
                                                                encode(b, Welcome{kVersion, 1});
                                                                return b;
                                                              },
                                                              [] {
                                                                Bytes b;
                                                                encode(b, Welcome{kVersion, 1});
                                                                encode(b, CommandReply{0, "{}"});
                                                                return b;
                                                              }}) {
    ClientInbound in(Role::Applet);
    in.reader().feed(make());
    while (in.next()) {
    }
    EXPECT_TRUE(in.failed());
  }
}

// The welcome passes and the arrival behind it ends the connection, since a control client takes
// no news of devices.
TEST(ClientSide, ControlClientRejectsUnaskedReplyAndDeviceNews) {
  Bytes stream;
  encode(stream, Welcome{kVersion, 1});
  encode(stream, Arrival{Device::Mono});
  ClientInbound in(Role::Control);
  in.reader().feed(stream);
  EXPECT_TRUE(in.next());
  EXPECT_FALSE(in.next());
  EXPECT_TRUE(in.failed());
}

// A welcome may take only what the hello offered, and each open is answered
// with the reply of its own kind.
TEST(ClientSide, RejectsFeaturesNotOfferedAndRepliesOfTheOtherKind) {
  struct Case {
    const char* what;
    // The feature word the client's hello is taken to have offered; a welcome that takes anything
    // else is refused.
    std::uint32_t offered;
    // Which kind of open is waiting, and so which kind of reply is due.
    bool sharedOpen;
    std::function<void(Bytes&)> reply;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"a feature not offered", 3, false, [](Bytes&) {}, "not offered"},
      {"a plain reply to a shared open", kOfferSharedFrames, true,
       [](Bytes& b) {
         encode(b, OpenReply{Device::Mono, 0});
       },
       "plain reply"},
      {"a shared reply to a plain open", kOfferSharedFrames, false,
       [](Bytes& b) {
         encode(b, OpenSharedReply{Device::Mono, 0, true});
       },
       "shared nothing"},
      {"a shared reply that says 2", kOfferSharedFrames, true,
       [](Bytes& b) {
         // Written by hand as type 14 because its last word must be 2, where the encoder call
         // above passes true. The device and kind match the waiting open, so only that word is at
         // fault.
         Bytes body = cat({le32(1), le32(0), le32(2)});
         b = cat({b, raw(static_cast<std::uint32_t>(body.size()), 14, 0, body)});
       },
       "malformed"},
  };
  for (const Case& c : cases) {
    Bytes stream;
    // Every welcome here takes shared frames. The first case did not offer that, so it fails on
    // the welcome and needs no reply; the other three get past it and fail on their reply.
    encode(stream, Welcome{kVersion, 1, kFeatureSharedFrames});
    c.reply(stream);
    ClientInbound in(Role::Applet, c.offered);
    in.expectOpenReply(Device::Mono, c.sharedOpen);
    in.reader().feed(stream);
    while (in.next()) {
    }
    EXPECT_TRUE(in.failed()) << c.what;
    EXPECT_NE(in.error().find(c.reason), std::string::npos) << c.what << ": " << in.error();
  }
}
