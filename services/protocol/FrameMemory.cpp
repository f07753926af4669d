/*
 * Creates, checks and maps the shared memory through which one process passes pixel rows to
 * another. One side calls create, hands over the descriptor and fills slots with writeRows; the
 * other passes that descriptor to adopt, copies rows out with readRows and then calls countCopied.
 * Both mappings show the same bytes: a counter at the very start, then the slots after a head
 * area. Nothing here locks a slot, so the writer has to learn from copied() when the rows it wrote
 * have been taken.
 */
#include "services/protocol/FrameMemory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "base/Check.h"

namespace lcd_protocol {
namespace {

// No write seal is asked for, because both sides map the memory writable: one stores pixels, the
// other advances the counter.
constexpr int kRequiredSeals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL;

std::string failed(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

std::unique_ptr<FrameMemory> refuse(std::string& error, std::string why) {
  error = std::move(why);
  return nullptr;
}

// Turns mmap's MAP_FAILED, which is not a null pointer, into null so that callers can test the
// result plainly.
std::uint8_t* map(int fd, std::size_t size) {
  void* at = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  return at == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(at);
}

// What is wrong with a descriptor handed over as frame memory, or nothing.
std::string refusal(int fd, std::size_t size) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return failed("fstat");
  if (!S_ISREG(st.st_mode)) return "not a memfd (not a regular file)";
  // Only memfds take seals: F_GET_SEALS fails on any other file.
  const int seals = ::fcntl(fd, F_GET_SEALS);
  if (seals < 0) return "not a memfd (it takes no seals)";
  // Seals beyond the required ones pass this test. A write seal among them would still make the
  // writable mapping in adopt fail.
  if ((seals & kRequiredSeals) != kRequiredSeals) return "not sealed against shrinking, growing and further seals";
  // The sign is tested before the cast, which would turn a negative size into a huge one. A larger
  // file passes, since only the first `size` bytes are mapped.
  if (st.st_size < 0 || static_cast<std::size_t>(st.st_size) < size)
    return std::to_string(st.st_size) + " bytes, fewer than the " + std::to_string(size) + " the screen needs";
  return {};
}

}  // namespace

FrameMemory::FrameMemory(Device device, std::uint8_t* base, UniqueFd descriptor)
    : device_(device), base_(base), descriptor_(std::move(descriptor)) {}

// The length is derived from the device again, so device_ must stay the one that the mapping was
// sized for.
FrameMemory::~FrameMemory() { ::munmap(base_, sharedMemoryBytes(device_)); }

std::unique_ptr<FrameMemory> FrameMemory::create(Device device, std::string& error) {
  const std::size_t size = sharedMemoryBytes(device);
  UniqueFd fd(::memfd_create("lcd-virtual-frames", MFD_CLOEXEC | MFD_ALLOW_SEALING));
  if (!fd) return refuse(error, failed("memfd_create"));
  // The size has to be set before sealing: a new memfd is empty, and the grow seal would forbid
  // this call.
  if (::ftruncate(fd.get(), static_cast<off_t>(size)) != 0) return refuse(error, failed("ftruncate"));
  if (::fcntl(fd.get(), F_ADD_SEALS, kRequiredSeals) != 0) return refuse(error, failed("sealing"));
  std::uint8_t* base = map(fd.get(), size);
  if (!base) return refuse(error, failed("mmap"));
  return std::unique_ptr<FrameMemory>(new FrameMemory(device, base, std::move(fd)));
}

std::unique_ptr<FrameMemory> FrameMemory::adopt(Device device, UniqueFd descriptor, std::string& error) {
  if (!descriptor) return refuse(error, "no descriptor came with it");
  const std::size_t size = sharedMemoryBytes(device);
  error = refusal(descriptor.get(), size);
  if (!error.empty()) return nullptr;
  // The seals keep the file from shrinking under the mapping, so reading it
  // never faults past its end.
  std::uint8_t* base = map(descriptor.get(), size);
  if (!base) return refuse(error, failed("mmap"));
  // The mapping outlives its descriptor, so the object gets an empty one and takeDescriptor has
  // nothing to give on this side.
  return std::unique_ptr<FrameMemory>(new FrameMemory(device, base, UniqueFd()));
}

// The acquire load pairs with the release in countCopied: once a new count is seen, the row reads
// made before it are over and their slot can be written again. The mapping starts on a page
// boundary, which gives the counter the alignment atomic_ref needs.
std::uint32_t FrameMemory::copied() const {
  return std::atomic_ref<std::uint32_t>(*reinterpret_cast<std::uint32_t*>(base_)).load(std::memory_order_acquire);
}

// Call this after readRows, not before, or the writer may overwrite rows still being copied.
void FrameMemory::countCopied() {
  std::atomic_ref<std::uint32_t>(*reinterpret_cast<std::uint32_t*>(base_)).fetch_add(1, std::memory_order_release);
}

std::uint8_t* FrameMemory::slotAt(std::uint32_t slot) const {
  PISTEVO_CHECK(slot < kSharedSlots);
  return base_ + kSharedHeadBytes + slot * sharedSlotStride(device_);
}

void FrameMemory::writeRows(std::uint32_t slot, std::span<const std::uint8_t> pixels, std::span<const RowRun> runs) {
  PISTEVO_CHECK(pixels.size() == pixelBytes(device_));
  std::uint8_t* to = slotAt(slot);
  const std::size_t row = rowBytes(device_);
  for (const RowRun& run : runs) {
    PISTEVO_CHECK(run.first + run.count <= rowCount(device_));
    // Rows keep their place on both sides: a run with first 10 and count 3 copies bytes 10 * row
    // up to 13 * row. Rows outside the runs keep what the slot held before.
    std::memcpy(to + run.first * row, pixels.data() + run.first * row, run.count * row);
  }
}

void FrameMemory::readRows(std::uint32_t slot, std::span<const RowRun> runs, std::span<std::uint8_t> pixels) const {
  PISTEVO_CHECK(pixels.size() == pixelBytes(device_));
  const std::uint8_t* from = slotAt(slot);
  const std::size_t row = rowBytes(device_);
  for (const RowRun& run : runs) {
    PISTEVO_CHECK(run.first + run.count <= rowCount(device_));
    std::memcpy(pixels.data() + run.first * row, from + run.first * row, run.count * row);
  }
}

}  // namespace lcd_protocol
