// Shared frame memory from the emulator's side, with raw applets: an applet
// that offers it gets it, and the rows a message names show, no others; an
// applet that does not offer it (a library from before) is welcomed as
// before; memory that is not a sealed memfd of the size is refused with a
// line on stderr and the open takes its frames inline; a message that names
// a slot or rows outside the memory, or names memory the open does not have,
// ends the session.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>

#include "EmulatorProcess.h"
#include "PngReader.h"
#include "RawApplet.h"
#include "abi/service_abi.h"
#include "services/protocol/ByteWriter.h"
#include "services/protocol/FrameMemory.h"

using namespace emulator_test;
using lcd_protocol::Device;
using lcd_protocol::FrameMemory;
using lcd_protocol::RowRun;
using lcd_protocol::UniqueFd;
namespace proto = lcd_protocol;

namespace {

constexpr std::uint32_t kOffer = 3 | proto::kOfferSharedFrames;
constexpr std::uint8_t kWhite = 0xFF;

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  return {(std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()};
}

// A monochrome frame of one level, with rows first to first + count - 1 of
// another.
proto::Bytes monoFrame(std::uint8_t level, int first = 0, int count = 0, std::uint8_t band = 0) {
  proto::Bytes pixels(proto::kMonoPixelBytes, level);
  std::fill_n(pixels.begin() + first * proto::kMonoWidth, count * proto::kMonoWidth, band);
  return pixels;
}

// A shared rows message written by hand, so that it may break the rules.
proto::Bytes sharedRowsBytes(std::uint32_t slot, const std::vector<std::pair<int, int>>& runs) {
  proto::Bytes body;
  proto::ByteWriter w(body);
  w.u32(1);
  w.u32(128);
  w.u32(slot);
  w.u32(static_cast<std::uint32_t>(runs.size()));
  for (auto [first, count] : runs) {
    w.u16(static_cast<std::uint16_t>(first));
    w.u16(static_cast<std::uint16_t>(count));
  }
  proto::Bytes out;
  proto::appendHeader(out, proto::MessageType::SharedRows, body.size());
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

UniqueFd memfd(std::size_t size, int seals) {
  UniqueFd fd(::memfd_create("test", MFD_CLOEXEC | MFD_ALLOW_SEALING));
  EXPECT_EQ(::ftruncate(fd.get(), static_cast<off_t>(size)), 0);
  if (seals) {
    EXPECT_EQ(::fcntl(fd.get(), F_ADD_SEALS, seals), 0);
  }
  return fd;
}

class SharedFrames : public testing::Test {
protected:
  TempDir dir;
  EmulatorProcess emulator{dir.path() + "/socket"};
  std::string log = dir.path() + "/stderr";

  void SetUp() override { emulator.setErrorLog(log); }

  std::unique_ptr<RawApplet> applet(std::uint32_t capabilities = kOffer) {
    auto a = std::make_unique<RawApplet>("raw", emulator.socketPath(), proto::Role::Applet, capabilities);
    EXPECT_TRUE(a->connected());
    return a;
  }

  // Opens the monochrome device with memory the library would make.
  std::unique_ptr<FrameMemory> openWithMemory(RawApplet& a) {
    std::string error;
    auto memory = FrameMemory::create(Device::Mono, error);
    EXPECT_TRUE(memory) << error;
    const UniqueFd descriptor = memory->takeDescriptor();
    const auto reply = a.openShared(Device::Mono, descriptor.get());
    EXPECT_TRUE(reply && reply->status == 0 && reply->shared);
    return memory;
  }

  uint64_t frames() { return emulator.status()["devices"]["mono"]["frames"].get<uint64_t>(); }

  // Each row's single level on the monochrome screen, -1 for a mixed row.
  std::vector<int> rowLevels() {
    const std::string file = dir.path() + "/shot.png";
    if (emulator.ctl({"snapshot", "mono", file}).exitStatus != 0) return {};
    const Picture p = readPng(file);
    std::vector<int> levels;
    for (int y = 0; y < p.height; ++y) {
      const auto row = p.pixels.begin() + y * p.width;
      levels.push_back(std::all_of(row, row + p.width, [&](std::uint8_t v) { return v == *row; }) ? *row : -1);
    }
    return levels;
  }

  static std::vector<int> levels(int level, int first = 0, int count = 0, int band = 0) {
    std::vector<int> out(proto::kMonoHeight, level);
    std::fill_n(out.begin() + first, count, band);
    return out;
  }
};

struct Refused {
  const char* what;
  std::function<UniqueFd()> descriptor;
  const char* reason;
};

void PrintTo(const Refused& c, std::ostream* os) { *os << c.what; }

struct Fault {
  const char* what;
  // Sends the fault on an applet whose monochrome open shares memory that
  // holds a whole frame.
  std::function<void(RawApplet&)> send;
};

void PrintTo(const Fault& c, std::ostream* os) { *os << c.what; }

}  // namespace

TEST_F(SharedFrames, AnOfferedMemoryIsTakenAndOnlyTheNamedRowsOfASlotShow) {
  emulator.start();
  auto a = applet();
  EXPECT_EQ(a->features(), proto::kFeatureSharedFrames);
  auto memory = openWithMemory(*a);
  EXPECT_EQ(emulator.status()["clients"][0]["sharedFrames"]["mono"], true);

  const RowRun all{0, proto::kMonoHeight};
  memory->writeRows(0, monoFrame(kWhite), {&all, 1});
  a->sharedRows(Device::Mono, 128, 0, {all});
  ASSERT_TRUE(waitUntil([&] { return frames() == 1; }));
  EXPECT_EQ(rowLevels(), levels(kWhite));
  EXPECT_TRUE(waitUntil([&] { return memory->copied() == 1; })) << "the emulator released the slot";

  // Slot 1 holds black rows 10 to 25, of which the message names 10 to 12
  // and 25: those alone change.
  const std::vector<RowRun> written = {{10, 16}};
  memory->writeRows(1, monoFrame(kWhite, 10, 16, 0), written);
  a->sharedRows(Device::Mono, 128, 1, {{10, 3}, {25, 1}});
  ASSERT_TRUE(waitUntil([&] { return frames() == 2; }));
  std::vector<int> expected = levels(kWhite, 10, 3, 0);
  expected[25] = 0;
  EXPECT_EQ(rowLevels(), expected);
  EXPECT_TRUE(waitUntil([&] { return memory->copied() == 2; }));

  // Inline rows and whole frames go on working beside the shared ones.
  a->rows(Device::Mono, 128, 0, 2, 0);
  ASSERT_TRUE(waitUntil([&] { return frames() == 3; }));
  expected[0] = expected[1] = 0;
  EXPECT_EQ(rowLevels(), expected);
  a->frame(Device::Mono, 128, kWhite);
  ASSERT_TRUE(waitUntil([&] { return frames() == 4; }));
  EXPECT_EQ(rowLevels(), levels(kWhite));
}

TEST_F(SharedFrames, AReopenTakesNewMemoryAndACloseLetsItGo) {
  emulator.start();
  auto a = applet();
  auto first = openWithMemory(*a);
  auto second = openWithMemory(*a);
  const RowRun all{0, proto::kMonoHeight};
  second->writeRows(1, monoFrame(0x20), {&all, 1});
  first->writeRows(1, monoFrame(kWhite), {&all, 1});
  a->sharedRows(Device::Mono, 128, 1, {all});
  ASSERT_TRUE(waitUntil([&] { return frames() == 1; }));
  EXPECT_EQ(rowLevels(), levels(0)) << "the rows come from the latest open's memory";
  EXPECT_EQ(first->copied(), 0u);
  EXPECT_TRUE(waitUntil([&] { return second->copied() == 1; }));

  a->close(Device::Mono);
  ASSERT_TRUE(waitUntil([&] { return emulator.status()["clients"][0]["sharedFrames"]["mono"] == false; }));
  // Rows that crossed the close are dropped, not a fault.
  a->sharedRows(Device::Mono, 128, 0, {all});
  ASSERT_EQ(a->open(Device::Mono), 0u);
  a->frame(Device::Mono, 128, kWhite);
  ASSERT_TRUE(waitUntil([&] { return frames() == 2; }));
  EXPECT_EQ(rowLevels(), levels(kWhite));
}

// The buttons held down when a device opens go to its new owner after the
// reply to the open, shared or plain: a library registers the device when
// the reply comes.
TEST_F(SharedFrames, ButtonsHeldAtAnOpenComeAfterItsReply) {
  emulator.start();
  ASSERT_EQ(emulator.ctl({"press", "mono", "1"}).exitStatus, 0);
  auto a = applet();
  openWithMemory(*a);
  EXPECT_EQ(a->buttonsBeforeReply(), 0u);
  EXPECT_EQ(a->nextButtons(Device::Mono), std::uint32_t{SoftButtonMono0});
  auto plain = applet(3);
  ASSERT_EQ(plain->open(Device::Mono), 0u);
  EXPECT_EQ(plain->buttonsBeforeReply(), 0u);
  EXPECT_EQ(plain->nextButtons(Device::Mono), std::uint32_t{SoftButtonMono0});
}

TEST_F(SharedFrames, AnAppletThatOffersNothingIsWelcomedAsBeforeAndMayNotShare) {
  emulator.start();
  auto old = applet(3);
  EXPECT_EQ(old->features(), 0);
  ASSERT_EQ(old->open(Device::Mono), 0u);
  old->frame(Device::Mono, 128, kWhite);
  ASSERT_TRUE(waitUntil([&] { return frames() == 1; }));
  EXPECT_EQ(emulator.status()["clients"][0]["sharedFrames"]["mono"], false);
  proto::Bytes open;
  proto::encode(open, proto::OpenShared{Device::Mono});
  old->sendRaw(open);
  EXPECT_TRUE(old->closedByPeer());
  EXPECT_NE(readFile(log).find("message type 13 is not allowed here"), std::string::npos) << readFile(log);
}

TEST_F(SharedFrames, WithSharedFramesOffTheOfferIsNotTaken) {
  emulator.start({"--headless", "--no-shared-frames"});
  auto a = applet();
  EXPECT_EQ(a->features(), 0);
  ASSERT_EQ(a->open(Device::Mono), 0u);
}

class SharedFramesRefused : public SharedFrames, public testing::WithParamInterface<Refused> {};

TEST_P(SharedFramesRefused, TheOpenGoesOnInlineAndTheLogSaysWhy) {
  emulator.start();
  auto a = applet();
  const UniqueFd descriptor = GetParam().descriptor();
  const auto reply = a->openShared(Device::Mono, descriptor.get());
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 0u);
  EXPECT_FALSE(reply->shared);
  a->frame(Device::Mono, 128, kWhite);
  ASSERT_TRUE(waitUntil([&] { return frames() == 1; }));
  EXPECT_EQ(rowLevels(), levels(kWhite));
  const std::string said = readFile(log);
  EXPECT_NE(said.find("refused the frame memory of pid " + std::to_string(::getpid()) + " for the mono screen"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find(GetParam().reason), std::string::npos) << said;
  // Rows named in memory the emulator refused are a fault of the applet.
  a->sharedRows(Device::Mono, 128, 0, {{0, 1}});
  EXPECT_TRUE(a->closedByPeer());
  EXPECT_NE(readFile(log).find("shared rows for an open that shares no memory"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SharedFramesRefused,
    testing::Values(Refused{"the descriptor missing", [] { return UniqueFd(); }, "no descriptor came with it"},
                    Refused{"a pipe",
                            [] {
                              int ends[2];
                              EXPECT_EQ(::pipe(ends), 0);
                              ::close(ends[1]);
                              return UniqueFd(ends[0]);
                            },
                            "not a memfd"},
                    Refused{"an unsealed memfd", [] { return memfd(proto::sharedMemoryBytes(Device::Mono), 0); },
                            "not sealed"},
                    Refused{"a memfd too small",
                            [] {
                              return memfd(proto::sharedMemoryBytes(Device::Mono) - 64,
                                           F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL);
                            },
                            "fewer than"}));

class SharedFramesFault : public SharedFrames, public testing::WithParamInterface<Fault> {};

TEST_P(SharedFramesFault, EndsTheSessionAndLeavesOthersAlone) {
  emulator.start();
  auto other = applet();
  ASSERT_EQ(other->open(Device::Color), 0u);
  auto a = applet();
  auto memory = openWithMemory(*a);
  const RowRun all{0, proto::kMonoHeight};
  memory->writeRows(0, monoFrame(kWhite), {&all, 1});
  a->sharedRows(Device::Mono, 128, 0, {all});
  ASSERT_TRUE(waitUntil([&] { return frames() == 1; }));
  GetParam().send(*a);
  EXPECT_TRUE(a->closedByPeer()) << GetParam().what;
  EXPECT_TRUE(waitUntil([&] { return emulator.status()["clients"].size() == 1; })) << "the other applet stays";
}

INSTANTIATE_TEST_SUITE_P(Table, SharedFramesFault,
                         testing::Values(Fault{"a slot index out of range",
                                               [](RawApplet& a) {
                                                 a.sendRaw(sharedRowsBytes(2, {{0, 1}}));
                                               }},
                                         Fault{"rows past the screen",
                                               [](RawApplet& a) {
                                                 a.sendRaw(sharedRowsBytes(0, {{40, 4}}));
                                               }},
                                         Fault{"a run of a colour screen's rows",
                                               [](RawApplet& a) {
                                                 a.sendRaw(sharedRowsBytes(0, {{0, proto::kColorHeight}}));
                                               }},
                                         Fault{"descriptors that no message takes",
                                               [](RawApplet& a) {
                                                 // Each goes with a message that takes none.
                                                 for (int i = 0; i < 3; ++i) {
                                                   const UniqueFd fd = memfd(4096, 0);
                                                   proto::Bytes close;
                                                   proto::encode(close, proto::Close{Device::Color});
                                                   a.sendRawWithDescriptor(close, fd.get());
                                                 }
                                               }},
                                         Fault{"rows in shared memory for a plain open", [](RawApplet& a) {
                                                 ASSERT_EQ(a.open(Device::Mono), 0u);
                                                 a.frame(Device::Mono, 128, kWhite);
                                                 a.sharedRows(Device::Mono, 128, 0, {{0, 1}});
                                               }}));
