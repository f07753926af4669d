#pragma once
// Bounds-checked little-endian reads from a message body. A read past the end
// marks the reader failed and yields 0, so a decoder reads every field and
// checks once at the end.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace lcd_protocol {

class ByteReader {
public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint16_t u16() { return static_cast<std::uint16_t>(take(2)); }
  std::uint32_t u32() { return static_cast<std::uint32_t>(take(4)); }

  std::span<const std::uint8_t> bytes(std::size_t count) {
    if (failed_ || count > remaining()) {
      failed_ = true;
      return {};
    }
    auto out = bytes_.subspan(pos_, count);
    pos_ += count;
    return out;
  }

  std::string string(std::size_t count) {
    auto raw = bytes(count);
    return std::string(raw.begin(), raw.end());
  }

  std::size_t remaining() const { return bytes_.size() - pos_; }
  // True when every read succeeded and the body held nothing more.
  bool complete() const { return !failed_ && remaining() == 0; }

private:
  std::uint64_t take(std::size_t count) {
    auto raw = bytes(count);
    std::uint64_t value = 0;
    for (std::size_t i = raw.size(); i-- > 0;) value = (value << 8) | raw[i];
    return value;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  bool failed_ = false;
};

}  // namespace lcd_protocol
