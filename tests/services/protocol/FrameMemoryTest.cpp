// Shared frame memory: what the library makes passes the emulator's checks
// and carries rows and the copied count between the two mappings; anything
// else handed over as frame memory is refused, saying why.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

#include "services/protocol/FrameMemory.h"
#include "services/protocol/MessageCodec.h"

using namespace lcd_protocol;

namespace {

// Makes an anonymous file of `size` bytes and then puts `seals` on it; 0 adds none. The checks are
// EXPECT because ASSERT cannot stand in a function that returns a value.
UniqueFd memfd(std::size_t size, int seals, unsigned flags = MFD_CLOEXEC | MFD_ALLOW_SEALING) {
  UniqueFd fd(::memfd_create("test-frames", flags));
  EXPECT_TRUE(fd);
  // The size comes before the seals: once F_SEAL_GROW is on, ftruncate can no longer lengthen the
  // empty file.
  EXPECT_EQ(::ftruncate(fd.get(), static_cast<off_t>(size)), 0);
  if (seals) {
    EXPECT_EQ(::fcntl(fd.get(), F_ADD_SEALS, seals), 0);
  }
  return fd;
}

// Together these fix the size and the set of seals itself. A file that could shrink under a
// mapping would raise SIGBUS on access past its new end.
constexpr int kSeals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL;

struct Refused {
  const char* what;
  std::function<UniqueFd()> descriptor;
  const char* reason;  // a fragment of the error
};

void PrintTo(const Refused& c, std::ostream* os) { *os << c.what; }

}  // namespace

TEST(FrameMemory, WhatTheLibraryMakesCarriesRowsAndTheCopiedCount) {
  std::string error;
  auto library = FrameMemory::create(Device::Mono, error);
  ASSERT_TRUE(library) << error;
  // The descriptor moves to the second mapping; the library's own mapping goes on working without
  // it, as the writes below show.
  auto emulator = FrameMemory::adopt(Device::Mono, library->takeDescriptor(), error);
  ASSERT_TRUE(emulator) << error;
  EXPECT_FALSE(library->takeDescriptor()) << "the descriptor is handed over once";

  Bytes frame(kMonoPixelBytes);
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>(i * 31 + 7);
  const std::vector<RowRun> runs = {{0, 2}, {40, 3}};
  library->writeRows(1, frame, runs);
  // 0xEE marks bytes that readRows must leave alone: rows 0, 1 and 40 to 42 are named, so a byte
  // in row 20 must still be 0xEE afterwards.
  Bytes screen(kMonoPixelBytes, 0xEE);
  emulator->readRows(1, runs, screen);
  const std::size_t row = rowBytes(Device::Mono);
  for (std::size_t i = 0; i < screen.size(); ++i) {
    const std::size_t r = i / row;
    const bool named = r < 2 || r >= 40;
    ASSERT_EQ(screen[i], named ? frame[i] : 0xEE) << "byte " << i << " (row " << r << ")";
  }
  // Only slot 1 was written. Both buffers keep 0xEE outside the runs, so a difference can come
  // only from the named rows.
  Bytes slotZero(kMonoPixelBytes, 0xEE);
  emulator->readRows(0, runs, slotZero);
  EXPECT_NE(slotZero, screen) << "each slot is memory of its own";

  EXPECT_EQ(library->copied(), 0u);
  emulator->countCopied();
  emulator->countCopied();
  EXPECT_EQ(library->copied(), 2u);
}

class FrameMemoryRefuses : public testing::TestWithParam<Refused> {};

TEST_P(FrameMemoryRefuses, AnythingButASealedMemfdOfTheSize) {
  std::string error;
  EXPECT_FALSE(FrameMemory::adopt(Device::Color, GetParam().descriptor(), error)) << GetParam().what;
  // The fragment ties the refusal to the check the case is about; a refusal for another cause
  // fails here.
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << GetParam().what << ": " << error;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FrameMemoryRefuses,
    testing::Values(
        Refused{"no descriptor", [] { return UniqueFd(); }, "no descriptor"},
        Refused{"a pipe",
                [] {
                  int ends[2];
                  EXPECT_EQ(::pipe(ends), 0);
                  ::close(ends[1]);
                  return UniqueFd(ends[0]);
                },
                "not a memfd"},
        Refused{"a file on disk",
                [] {
                  // mkstemp writes the name it chose over the X's, so this must be an array. The
                  // file is unlinked at once and lives on only through its descriptor.
                  char name[] = "/tmp/frame-memory-XXXXXX";
                  UniqueFd fd(::mkstemp(name));
                  ::unlink(name);
                  EXPECT_EQ(::ftruncate(fd.get(), static_cast<off_t>(sharedMemoryBytes(Device::Color))), 0);
                  return fd;
                },
                "not a memfd"},
        Refused{"an unsealed memfd", [] { return memfd(sharedMemoryBytes(Device::Color), 0); }, "not sealed"},
        Refused{"a memfd that may not be sealed",
                [] { return memfd(sharedMemoryBytes(Device::Color), 0, MFD_CLOEXEC); }, "not sealed"},
        Refused{"a memfd that may still shrink",
                [] { return memfd(sharedMemoryBytes(Device::Color), F_SEAL_GROW | F_SEAL_SEAL); }, "not sealed"},
        Refused{"a memfd that may take more seals",
                [] { return memfd(sharedMemoryBytes(Device::Color), F_SEAL_SHRINK | F_SEAL_GROW); }, "not sealed"},
        Refused{"a memfd of the monochrome size", [] { return memfd(sharedMemoryBytes(Device::Mono), kSeals); },
                "fewer than"},
        Refused{"a memfd one byte short", [] { return memfd(sharedMemoryBytes(Device::Color) - 1, kSeals); },
                "fewer than"},
        Refused{"a memfd sealed against writing",
                [] { return memfd(sharedMemoryBytes(Device::Color), kSeals | F_SEAL_WRITE); }, "mmap"}));

// The size is a lower bound: 4096 bytes more pass, where one byte less is refused above.
TEST(FrameMemory, ALargerSealedMemfdIsTaken) {
  std::string error;
  EXPECT_TRUE(FrameMemory::adopt(Device::Color, memfd(sharedMemoryBytes(Device::Color) + 4096, kSeals), error))
      << error;
}
