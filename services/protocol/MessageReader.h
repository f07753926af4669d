#pragma once
// Splits a byte stream into messages. The reader owns the receive buffer: a
// socket reads straight into prepare()'s space, and next() hands out each whole
// message as a view into that buffer. A header that announces an oversized
// body, a non-zero reserved word or an unknown type fails the reader for good:
// the stream cannot be trusted past it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "services/protocol/ProtocolConstants.h"

namespace lcd_protocol {

class MessageReader {
public:
  struct Message {
    MessageType type;
    std::span<const std::uint8_t> body;
  };

  // Room for at least `count` more bytes at the end of the buffer. Views
  // returned by next() before this call are no longer valid.
  std::span<std::uint8_t> prepare(std::size_t count);
  void commit(std::size_t count);
  void feed(std::span<const std::uint8_t> bytes);

  // The next whole message, or nothing when more bytes are needed or the
  // stream failed.
  std::optional<Message> next();

  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  // Bytes received but not yet returned as messages.
  std::size_t pending() const { return end_ - start_; }

private:
  bool checkHeader(std::uint32_t length, std::uint16_t type, std::uint16_t reserved);

  std::vector<std::uint8_t> buffer_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  std::string error_;
};

}  // namespace lcd_protocol
