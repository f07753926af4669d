/*
 * Appends integers low byte first, and raw bytes or text with no length prefix, to a vector that
 * the caller owns and must keep alive as long as the writer.
 */
#pragma once
// Little-endian appends to an outgoing message buffer.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace lcd_protocol {

class ByteWriter {
public:
  explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}

  void u16(std::uint16_t v) { put(v, 2); }
  void u32(std::uint32_t v) { put(v, 4); }
  void bytes(std::span<const std::uint8_t> b) { out_.insert(out_.end(), b.begin(), b.end()); }
  void text(std::string_view s) { out_.insert(out_.end(), s.begin(), s.end()); }

private:
  void put(std::uint32_t v, int count) {
    // u16(0x1234) pushes 0x34, then 0x12.
    for (int i = 0; i < count; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }

  std::vector<std::uint8_t>& out_;
};

}  // namespace lcd_protocol
