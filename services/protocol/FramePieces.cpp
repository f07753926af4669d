/*
 * Lays out a frame message as a list of memory pieces for a gathering write, so that pixels are
 * referenced and not copied. whole() and rows() each start from an empty list, write the headers
 * into a buffer inside the object and add views of the caller's pixels between them. The list can
 * then go to the socket, and copyFrom saves the remainder if only part was taken. Refilling
 * overwrites the headers that earlier pieces point to, so a message must be sent or saved before
 * the next one is built.
 */
#include "services/protocol/FramePieces.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace lcd_protocol {

namespace {

// Little-endian words, as the header and bodies carry them.
template <std::size_t N>
void put(std::uint8_t* at, std::uint64_t value) {
  // The lowest byte goes first: put<2> of 0x0102 stores 02, then 01.
  for (std::size_t i = 0; i < N; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

FramePieces::FramePieces() {
  // A head, then per run its pixels and the next run's head.
  pieces_.reserve(1 + 2 * static_cast<std::size_t>(kColorHeight));
}

// Clearing the vector keeps its capacity, which is why the reservation in the constructor lasts
// across messages.
void FramePieces::clear() {
  headBytes_ = 0;
  pieces_.clear();
  size_ = 0;
}

// Heads are written into heads_ one after the other; a head right after
// another joins its piece.
void FramePieces::addHead(std::span<const std::uint8_t> bytes) {
  // The pieces hold addresses inside heads_, a fixed array that never moves as heads are added, so
  // earlier pieces stay valid.
  assert(headBytes_ + bytes.size() <= heads_.size());
  std::uint8_t* at = heads_.data() + headBytes_;
  std::memcpy(at, bytes.data(), bytes.size());
  headBytes_ += bytes.size();
  if (!pieces_.empty() && static_cast<std::uint8_t*>(pieces_.back().iov_base) + pieces_.back().iov_len == at)
    pieces_.back().iov_len += bytes.size();
  else
    pieces_.push_back({at, bytes.size()});
  size_ += bytes.size();
}

void FramePieces::addView(std::span<const std::uint8_t> bytes) {
  // sendmsg only reads through the pointer.
  pieces_.push_back({const_cast<std::uint8_t*>(bytes.data()), bytes.size()});
  size_ += bytes.size();
}

void FramePieces::whole(Device device, std::uint32_t priority, std::span<const std::uint8_t> bitmap) {
  assert(bitmap.size() == bitmapBytes(device));
  clear();
  // The fixed part is only the device and the priority; the format word comes with `bitmap`, as
  // its first bytes.
  std::uint8_t head[kHeaderSize + kFrameFixedBytes];
  put<4>(head, frameBodyBytes(device));
  put<2>(head + 4, static_cast<std::uint16_t>(MessageType::Frame));
  put<2>(head + 6, 0);
  put<4>(head + 8, static_cast<std::uint32_t>(device));
  put<4>(head + 12, priority);
  addHead(head);
  addView(bitmap);
}

void FramePieces::rows(Device device, std::uint32_t priority, std::span<const std::uint8_t> pixels,
                       std::span<const RowRun> runs) {
  assert(pixels.size() == pixelBytes(device) && !runs.empty() && runs.size() <= std::size_t(rowCount(device)));
  clear();
  std::uint8_t head[kHeaderSize + kFrameRowsFixedBytes];
  put<4>(head, frameRowsBodyBytes(device, runs));
  put<2>(head + 4, static_cast<std::uint16_t>(MessageType::FrameRows));
  put<2>(head + 6, 0);
  put<4>(head + 8, static_cast<std::uint32_t>(device));
  put<4>(head + 12, priority);
  put<4>(head + 16, runs.size());
  addHead(head);
  const std::size_t row = rowBytes(device);
  for (const RowRun& run : runs) {
    assert(run.count > 0 && run.first + run.count <= rowCount(device));
    std::uint8_t runHead[kRowRunHeaderBytes];
    put<2>(runHead, run.first);
    put<2>(runHead + 2, run.count);
    // The first run's head directly follows the message head and joins it, so two runs make four
    // pieces: heads, pixels, head, pixels.
    addHead(runHead);
    addView(pixels.subspan(run.first * row, run.count * row));
  }
}

void FramePieces::copyFrom(std::size_t offset, Bytes& out) const {
  out.clear();
  out.reserve(size_ - std::min(offset, size_));
  for (const iovec& piece : pieces_) {
    const auto* bytes = static_cast<const std::uint8_t*>(piece.iov_base);
    if (offset < piece.iov_len) out.insert(out.end(), bytes + offset, bytes + piece.iov_len);
    // What is left of the offset carries over to the next piece. With pieces of 24 and 100 bytes
    // and offset 30, the first is skipped, 6 remains, and the last 94 bytes of the second are
    // copied.
    offset -= std::min(offset, piece.iov_len);
  }
}

}  // namespace lcd_protocol
