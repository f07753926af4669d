/*
 * Holds received bytes in one vector, where start_ and end_ bound the unread part. prepare() and
 * commit() advance end_ as bytes arrive, and next() advances start_ as messages leave. Consumed
 * bytes stay in place until a later prepare() reuses their space.
 */
#include "services/protocol/MessageReader.h"

#include <algorithm>
#include <cstring>

namespace lcd_protocol {
namespace {

std::uint32_t le32(const std::uint8_t* p) {
  // The top byte is widened first: as an int, 0x80 << 24 would reach the sign bit.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Highest type accepted; an enumerator added after SharedRows is refused until this names it.
constexpr std::uint16_t kLastType = static_cast<std::uint16_t>(MessageType::SharedRows);

}  // namespace

std::span<std::uint8_t> MessageReader::prepare(std::size_t count) {
  if (start_ == end_) start_ = end_ = 0;
  // Moving the unread bytes to the front only when the tail is short keeps a
  // large frame that arrives in many reads from being copied on each of them.
  if (buffer_.size() - end_ < count && start_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
    end_ -= start_;
    start_ = 0;
  }
  if (buffer_.size() < end_ + count) buffer_.resize(end_ + count);
  return {buffer_.data() + end_, count};
}

// Clamped so that end_ never passes the storage.
void MessageReader::commit(std::size_t count) { end_ = std::min(end_ + count, buffer_.size()); }

void MessageReader::feed(std::span<const std::uint8_t> bytes) {
  auto room = prepare(bytes.size());
  std::copy(bytes.begin(), bytes.end(), room.begin());
  commit(bytes.size());
}

bool MessageReader::checkHeader(std::uint32_t length, std::uint16_t type, std::uint16_t reserved) {
  if (length > kMaxBody)
    error_ = "message body of " + std::to_string(length) + " bytes exceeds the limit of " + std::to_string(kMaxBody);
  else if (reserved != 0)
    error_ = "message header has a non-zero reserved word";
  else if (type == 0 || type > kLastType)
    error_ = "unknown message type " + std::to_string(type);
  return error_.empty();
}

std::optional<MessageReader::Message> MessageReader::next() {
  if (failed() || pending() < kHeaderSize) return std::nullopt;
  const std::uint8_t* head = buffer_.data() + start_;
  const std::uint32_t length = le32(head);
  const std::uint16_t type = le16(head + 4);
  // Checked before the body arrives, so an oversized length fails on the header alone.
  if (!checkHeader(length, type, le16(head + 6))) return std::nullopt;
  // start_ has not moved, so the next call parses this header again: length 16 needs 24 pending
  // bytes.
  if (pending() < kHeaderSize + length) return std::nullopt;
  Message m{static_cast<MessageType>(type), {head + kHeaderSize, length}};
  start_ += kHeaderSize + length;
  return m;
}

}  // namespace lcd_protocol
