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

Bytes hello(Role role = Role::Applet) {
  Bytes out;
  encode(out, Hello{kVersion, role, 3, "x"});
  return out;
}

Bytes raw(std::uint32_t length, std::uint16_t type, std::uint16_t reserved, const Bytes& body) {
  Bytes out;
  ByteWriter w(out);
  w.u32(length);
  w.u16(type);
  w.u16(reserved);
  w.bytes(body);
  return out;
}

Bytes le32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
          static_cast<std::uint8_t>(v >> 24)};
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes frameBody(std::uint32_t device, std::uint32_t format, std::size_t pixels) {
  Bytes body = cat({le32(device), le32(128), le32(format)});
  body.resize(body.size() + pixels, 0xAB);
  return body;
}

Bytes closeMono() {
  Bytes out;
  encode(out, Close{Device::Mono});
  return out;
}

struct BadStream {
  const char* what;
  std::function<Bytes()> bytes;
  const char* reason;  // a fragment of the error text
};

void PrintTo(const BadStream& c, std::ostream* os) { *os << c.what; }

}  // namespace

class EmulatorSideRejects : public testing::TestWithParam<BadStream> {};

TEST_P(EmulatorSideRejects, EndsTheConnectionAndDeliversNothingAfter) {
  const BadStream& c = GetParam();
  // A valid close follows the bad message: it must not be delivered.
  Bytes stream = cat({c.bytes(), closeMono()});
  EmulatorInbound in;
  in.reader().feed(stream);
  int delivered = 0;
  while (auto m = in.next())
    if (!std::holds_alternative<Hello>(*m)) ++delivered;
  EXPECT_TRUE(in.failed()) << c.what;
  EXPECT_NE(in.error().find(c.reason), std::string::npos) << c.what << ": " << in.error();
  EXPECT_EQ(delivered, 0) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, EmulatorSideRejects, testing::Values(
  BadStream{"body longer than the limit", [] { return cat({hello(), raw(kMaxBody + 1, 6, 0, {})}); }, "exceeds"},
  BadStream{"length word of 4 GiB", [] { return raw(0xFFFFFFFFu, 1, 0, {}); }, "exceeds"},
  BadStream{"reserved header word set", [] { return raw(0, 1, 1, {}); }, "reserved"},
  BadStream{"type 0", [] { return raw(0, 0, 0, {}); }, "unknown message type"},
  BadStream{"type past the last", [] { return raw(0, 12, 0, {}); }, "unknown message type"},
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
  BadStream{"reply sent by a client",
            [] { Bytes r; encode(r, OpenReply{Device::Mono, 0}); return cat({hello(), r}); }, "not allowed"}));

TEST(ClientSide, AcceptsOneReplyPerRequestAndRejectsTheNext) {
  Bytes stream;
  encode(stream, Welcome{kVersion, 1});
  encode(stream, OpenReply{Device::Mono, 0});
  encode(stream, OpenReply{Device::Mono, 0});
  ClientInbound in(Role::Applet);
  in.expectOpenReply(Device::Mono);
  in.reader().feed(stream);
  EXPECT_TRUE(in.next());
  EXPECT_TRUE(in.next());
  EXPECT_FALSE(in.next());
  EXPECT_TRUE(in.failed());
  EXPECT_NE(in.error().find("never asked for"), std::string::npos) << in.error();
}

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

TEST(ClientSide, RejectsAnythingBeforeTheWelcomeAndAnotherVersion) {
  for (auto make : std::vector<std::function<Bytes()>>{
           [] { Bytes b; encode(b, Arrival{Device::Mono}); return b; },
           [] { Bytes b; encode(b, Welcome{kVersion + 1, 1}); return b; },
           [] { Bytes b; encode(b, Welcome{kVersion, 1}); encode(b, Welcome{kVersion, 1}); return b; },
           [] { Bytes b; encode(b, Welcome{kVersion, 1}); encode(b, CommandReply{0, "{}"}); return b; }}) {
    ClientInbound in(Role::Applet);
    in.reader().feed(make());
    while (in.next()) {
    }
    EXPECT_TRUE(in.failed());
  }
}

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
