// The library against a peer that breaks the protocol or stops answering:
// every such fault ends that connection cleanly and no call waits long.

#include <gtest/gtest.h>

#include <thread>

#include "CapturedStderr.h"
#include "EmulatorProcess.h"
#include "FakeEmulator.h"
#include "ServiceUnderTest.h"
#include "services/protocol/ByteWriter.h"
#include "services/protocol/MessageCodec.h"

using namespace emulator_test;
namespace proto = lcd_protocol;

namespace {

constexpr uint32_t kTimeout = 1460;
constexpr uint32_t kInvalidData = 13;

proto::Bytes welcome(uint16_t version = proto::kVersion) {
  proto::Bytes out;
  proto::encode(out, proto::Welcome{version, 1});
  return out;
}

class HostileEmulator : public testing::Test {
protected:
  TempDir dir;
  std::string path = dir.path() + "/socket";
  EmulatorProcess env{path};  // only sets LCD_EMULATOR_SOCKET; never started
  ServiceUnderTest service;

  // A fake that reads the hello, then sends `bytes` and keeps the line open.
  std::unique_ptr<FakeEmulator> answering(const proto::Bytes& bytes) {
    return std::make_unique<FakeEmulator>(path, [bytes](int socket, FakeEmulator& self) {
      proto::EmulatorInbound inbound;
      if (self.readMessage(socket, inbound)) self.sendBytes(socket, bytes);
      return true;
    });
  }
};

}  // namespace

TEST_F(HostileEmulator, SilentEmulatorCostsOneAttemptPerSecond) {
  FakeEmulator fake(path, [](int, FakeEmulator&) { return true; });
  int32_t connection;
  EXPECT_EQ(service.connect(connection), kTimeout);
  EXPECT_EQ(service.connect(connection), kTimeout);
  EXPECT_EQ(service.connect(connection), kTimeout);
  // Any real attempt would be accepted by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(fake.accepted(), 1);
  ASSERT_TRUE(waitUntil([&] { return service.connect(connection) == kTimeout && fake.accepted() == 2; }));
}

TEST_F(HostileEmulator, GarbageInsteadOfAWelcomeFailsTheConnect) {
  auto fake = answering({0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00});
  int32_t connection = LCD_INVALID_HANDLE;
  EXPECT_NE(service.connect(connection), 0u);
  EXPECT_EQ(connection, LCD_INVALID_HANDLE);
  EXPECT_TRUE(service.recorder().notifications().empty());
}

TEST_F(HostileEmulator, WelcomeOfAnotherVersionFailsTheConnect) {
  auto fake = answering(welcome(proto::kVersion + 1));
  int32_t connection;
  EXPECT_NE(service.connect(connection), 0u);
}

TEST_F(HostileEmulator, BrokenMessageAfterTheWelcomeClosesTheConnection) {
  struct Case {
    const char* what;
    proto::Bytes after;
  };
  auto header = [](uint32_t length, uint16_t type) {
    proto::Bytes out;
    proto::ByteWriter w(out);
    w.u32(length);
    w.u16(type);
    w.u16(0);
    return out;
  };
  proto::Bytes unasked;
  proto::encode(unasked, proto::OpenReply{proto::Device::Mono, 0});
  proto::Bytes badDevice = header(4, static_cast<uint16_t>(proto::MessageType::Arrival));
  badDevice.insert(badDevice.end(), {7, 0, 0, 0});
  for (const Case& c : {Case{"an oversized message", header(proto::kMaxBody + 1, 9)},
                        Case{"an unknown type", header(0, 200)}, Case{"a reply nobody asked for", unasked},
                        Case{"an arrival of device 7", badDevice}, Case{"a second welcome", welcome()}}) {
    proto::Bytes bytes = welcome();
    bytes.insert(bytes.end(), c.after.begin(), c.after.end());
    auto fake = answering(bytes);
    service.recorder().clear();
    int32_t connection;
    ASSERT_EQ(service.connect(connection), 0u) << c.what;
    EXPECT_TRUE(service.recorder().waitForNotification(NotifyCloseConnection)) << c.what;
    int32_t device;
    EXPECT_EQ(service.open(connection, DeviceTypeMono, device), static_cast<uint32_t>(ERROR_DEVICE_NOT_CONNECTED))
        << c.what;
    EXPECT_EQ(service.table().ServiceDisconnect(connection), 0u);
  }
}

// An emulator that breaks the protocol on every connection: each connect, or
// each connection, fails as it does once, and the log tells the first of each
// kind only.
TEST_F(HostileEmulator, ABrokenProtocolOnEveryConnectionIsToldOncePerKind) {
  CapturedStderr err;
  {
    auto fake = answering(welcome(proto::kVersion + 1));
    for (int i = 0; i < 20; ++i) {
      int32_t connection;
      ASSERT_EQ(service.connect(connection), kInvalidData) << "connect " << i;
    }
  }
  proto::Bytes bytes = welcome();
  proto::encode(bytes, proto::OpenReply{proto::Device::Mono, 0});  // a reply nobody asked for
  auto fake = answering(bytes);
  for (int i = 0; i < 20; ++i) {
    service.recorder().clear();
    int32_t connection;
    ASSERT_EQ(service.connect(connection), 0u) << "connect " << i;
    ASSERT_TRUE(service.recorder().waitForNotification(NotifyCloseConnection)) << "connection " << i;
    EXPECT_EQ(service.table().ServiceDisconnect(connection), 0u);
  }
  EXPECT_EQ(err.linesWith("liblcd-virtual: the emulator's welcome breaks the protocol (unsupported protocol version " +
                          std::to_string(proto::kVersion + 1) + "): the connect failed with status 13"),
            1u)
      << err.text();
  EXPECT_EQ(err.linesWith("liblcd-virtual: the emulator broke the protocol (a reply to an open that was never asked "
                          "for): the connection is closed"),
            1u)
      << err.text();
  EXPECT_EQ(err.linesWith("liblcd-virtual: "), 2u) << err.text();
}

// An emulator slower than the library's wait: its answer to an open comes
// after the open has failed. The next open takes that answer at once; asking
// again would meet the same delay every time.
TEST_F(HostileEmulator, UnansweredOpenFailsFastAfterTheFirstAndALateAnswerServesTheNext) {
  std::atomic<bool> answer{false};
  FakeEmulator fake(path, [&answer](int socket, FakeEmulator& self) {
    proto::EmulatorInbound inbound;
    if (!self.readMessage(socket, inbound)) return false;  // hello
    self.sendBytes(socket, welcome());
    if (!self.readMessage(socket, inbound)) return false;  // the open
    waitUntil([&] { return answer.load(); });
    proto::Bytes reply;
    proto::encode(reply, proto::OpenReply{proto::Device::Mono, 0});
    self.sendBytes(socket, reply);
    self.readMessage(socket, inbound);  // what the library sends next
    return true;
  });
  int32_t connection, device;
  ASSERT_EQ(service.connect(connection), 0u);
  EXPECT_EQ(service.open(connection, DeviceTypeMono, device), kTimeout);
  EXPECT_EQ(service.open(connection, DeviceTypeMono, device), kTimeout);
  answer = true;
  // Until the late answer is in, opens fail at once; then one succeeds.
  ASSERT_TRUE(waitUntil([&] { return service.open(connection, DeviceTypeMono, device) == 0u; }));
  DeviceBitmapMono frame{};
  frame.header.format = BitmapFormatMono;
  frame.pixels[0] = 255;
  EXPECT_EQ(service.send(device, &frame.header), 0u);
  // hello, the one open, then the frame: no close of the late open and no
  // second open went out.
  ASSERT_TRUE(waitUntil([&] { return fake.received().size() == 3; }));
  EXPECT_EQ(fake.received(), (std::vector<std::size_t>{0, 1, 3}));
}
