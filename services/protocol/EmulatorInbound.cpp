#include "services/protocol/EmulatorInbound.h"

#include "services/protocol/MessageCodec.h"

namespace lcd_protocol {
namespace {

// Emplacing in place keeps GCC's uninitialised-use analysis quiet about the
// variant's other alternatives.
template <typename T>
std::optional<ClientMessage> wrap(std::optional<T> m) {
  std::optional<ClientMessage> out;
  if (m) out.emplace(std::in_place_type<T>, std::move(*m));
  return out;
}

// Decoded runs do not overlap and lie on the screen: they cover it when
// their rows add up to its height.
bool coversEveryRow(const SharedRows& rows) {
  int count = 0;
  for (const RowRun& run : rows.runs) count += run.count;
  return count == rowCount(rows.device);
}

}  // namespace

bool EmulatorInbound::allowed(MessageType type) const {
  if (role_ == Role::Control) return type == MessageType::Command;
  if (type == MessageType::OpenShared || type == MessageType::SharedRows) return sharedFrames_;
  return type == MessageType::Open || type == MessageType::Close || type == MessageType::Frame ||
         type == MessageType::FrameRows;
}

std::optional<ClientMessage> EmulatorInbound::fail(std::string why) {
  error_ = std::move(why);
  return std::nullopt;
}

std::optional<ClientMessage> EmulatorInbound::next() {
  if (failed()) return std::nullopt;
  auto m = reader_.next();
  if (!m) return std::nullopt;
  if (!role_) {
    if (m->type != MessageType::Hello) return fail("the first message is not a hello");
    auto hello = decodeHello(m->body);
    if (!hello) return fail("malformed hello");
    if (hello->version != kVersion) return fail("unsupported protocol version " + std::to_string(hello->version));
    role_ = hello->role;
    return wrap(std::move(hello));
  }
  if (!allowed(m->type))
    return fail("message type " + std::to_string(static_cast<int>(m->type)) + " is not allowed here");
  auto decoded = decode(*m);
  if (!decoded && error_.empty()) return fail("malformed message of type " + std::to_string(static_cast<int>(m->type)));
  return decoded;
}

// The library never sends rows out of order: its first frame after every
// open is whole (it forgets the frame it sent last when it opens), and as its
// queue writes control messages ahead of frames, it drops a device's frame
// still waiting there when it queues that device's open. A close leaves the
// flag alone: rows after one are for a device the emulator no longer shows
// for this client, and it drops them like a frame that crossed the close.
std::optional<ClientMessage> EmulatorInbound::checkRows(std::optional<FrameRows> rows) {
  if (rows && !wholeSinceOpen_[deviceIndex(rows->device)])
    return fail("rows of a frame for a device that has had no whole frame since it was opened");
  return wrap(std::move(rows));
}

std::optional<ClientMessage> EmulatorInbound::checkSharedRows(std::optional<SharedRows> rows) {
  if (rows && coversEveryRow(*rows)) wholeSinceOpen_[deviceIndex(rows->device)] = true;
  if (rows && !wholeSinceOpen_[deviceIndex(rows->device)])
    return fail("shared rows of a frame for a device that has had no whole frame since it was opened");
  return wrap(std::move(rows));
}

std::optional<ClientMessage> EmulatorInbound::decode(const MessageReader::Message& m) {
  switch (m.type) {
    case MessageType::Open: {
      auto open = decodeOpen(m.body);
      if (open) wholeSinceOpen_[deviceIndex(open->device)] = false;
      return wrap(open);
    }
    case MessageType::OpenShared: {
      auto open = decodeOpenShared(m.body);
      if (open) wholeSinceOpen_[deviceIndex(open->device)] = false;
      return wrap(open);
    }
    case MessageType::SharedRows: return checkSharedRows(decodeSharedRows(m.body));
    case MessageType::Close: return wrap(decodeClose(m.body));
    case MessageType::Frame: {
      auto frame = decodeFrame(m.body);
      if (frame) wholeSinceOpen_[deviceIndex(frame->device)] = true;
      return wrap(frame);
    }
    case MessageType::FrameRows: return checkRows(decodeFrameRows(m.body));
    case MessageType::Command: return wrap(decodeCommand(m.body));
    default: return std::nullopt;
  }
}

}  // namespace lcd_protocol
