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

bool allowed(Role role, MessageType type) {
  if (role == Role::Control) return type == MessageType::Command;
  return type == MessageType::Open || type == MessageType::Close || type == MessageType::Frame;
}

}  // namespace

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
    if (hello->version != kVersion)
      return fail("unsupported protocol version " + std::to_string(hello->version));
    role_ = hello->role;
    return wrap(std::move(hello));
  }
  if (!allowed(*role_, m->type))
    return fail("message type " + std::to_string(static_cast<int>(m->type)) + " is not allowed here");
  auto decoded = decode(*m);
  if (!decoded && error_.empty())
    return fail("malformed message of type " + std::to_string(static_cast<int>(m->type)));
  return decoded;
}

std::optional<ClientMessage> EmulatorInbound::decode(const MessageReader::Message& m) {
  switch (m.type) {
    case MessageType::Open: return wrap(decodeOpen(m.body));
    case MessageType::Close: return wrap(decodeClose(m.body));
    case MessageType::Frame: return wrap(decodeFrame(m.body));
    case MessageType::Command: return wrap(decodeCommand(m.body));
    default: return std::nullopt;
  }
}

}  // namespace lcd_protocol
