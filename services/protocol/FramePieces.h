#pragma once
// A frame message, whole or rows, as the pieces it is written from: the bytes
// of its headers here, its pixels as views into the sender's own frame. Handed
// to sendmsg, the message goes from the frame's memory to the socket without
// being copied into a buffer first. The bytes are those encodeFrame and
// encodeFrameRows write. A sender keeps one and reuses it: refilling it
// allocates nothing.

#include <sys/uio.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "services/protocol/MessageCodec.h"

namespace lcd_protocol {

class FramePieces {
public:
  FramePieces();

  // Same arguments as encodeFrame and encodeFrameRows; the views stay valid
  // as long as `bitmap` or `pixels` do.
  void whole(Device device, std::uint32_t priority, std::span<const std::uint8_t> bitmap);
  void rows(Device device, std::uint32_t priority, std::span<const std::uint8_t> pixels, std::span<const RowRun> runs);

  std::span<const iovec> pieces() const { return pieces_; }
  std::size_t size() const { return size_; }
  // Replaces `out` with the message's bytes from `offset` on: what a socket
  // did not take.
  void copyFrom(std::size_t offset, Bytes& out) const;

private:
  void clear();
  void addHead(std::span<const std::uint8_t> bytes);
  void addView(std::span<const std::uint8_t> bytes);

  // The header, the fixed part and one header per run of the largest rows
  // message.
  static constexpr std::size_t kMaxHeadBytes = kHeaderSize + kFrameRowsFixedBytes + kColorHeight * kRowRunHeaderBytes;
  std::array<std::uint8_t, kMaxHeadBytes> heads_{};
  std::size_t headBytes_ = 0;
  std::vector<iovec> pieces_;
  std::size_t size_ = 0;
};

}  // namespace lcd_protocol
