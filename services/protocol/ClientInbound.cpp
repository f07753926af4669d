/*
 * Turns the messages the reader has framed into typed values and stops for good at the first one
 * that breaks the rules. next() takes one message, holds it against the handshake state and the
 * role, and hands it to decode(), which matches replies with the requests announced through the
 * expect calls. An empty result means either that no message is ready or that the connection has
 * failed; failed() tells the two apart.
 */
#include "services/protocol/ClientInbound.h"

#include "services/protocol/MessageCodec.h"

namespace lcd_protocol {
namespace {

// Emplacing in place keeps GCC's uninitialised-use analysis quiet about the
// variant's other alternatives.
template <typename T>
std::optional<EmulatorMessage> wrap(std::optional<T> m) {
  std::optional<EmulatorMessage> out;
  if (m) out.emplace(std::in_place_type<T>, std::move(*m));
  return out;
}

bool allowed(Role role, MessageType type) {
  if (role == Role::Control) return type == MessageType::CommandReply;
  return type == MessageType::OpenReply || type == MessageType::OpenSharedReply || type == MessageType::Arrival ||
         type == MessageType::Removal || type == MessageType::Buttons;
}

}  // namespace

std::optional<EmulatorMessage> ClientInbound::fail(std::string why) {
  error_ = std::move(why);
  return std::nullopt;
}

std::optional<EmulatorMessage> ClientInbound::next() {
  if (failed()) return std::nullopt;
  auto m = reader_.next();
  if (!m) return std::nullopt;
  if (!welcomed_) {
    if (m->type != MessageType::Welcome) return fail("the first message is not a welcome");
    auto welcome = decodeWelcome(m->body);
    if (!welcome) return fail("malformed welcome");
    if (welcome->version != kVersion) return fail("unsupported protocol version " + std::to_string(welcome->version));
    // Features are offered in the upper 16 bits of the hello's word, so the welcome's are shifted
    // up to meet them: feature 0x0001 becomes 0x00010000 and passes only if offered_ has that bit.
    if ((static_cast<std::uint32_t>(welcome->features) << 16) & ~offered_)
      return fail("the welcome takes features " + std::to_string(welcome->features) + " that were not offered");
    features_ = welcome->features;
    welcomed_ = true;
    return wrap(welcome);
  }
  if (!allowed(role_, m->type))
    return fail("message type " + std::to_string(static_cast<int>(m->type)) + " is not allowed here");
  auto decoded = decode(*m);
  // decode() also comes back empty after it has called fail() itself; testing error_ keeps that
  // more exact reason from being overwritten.
  if (!decoded && error_.empty()) return fail("malformed message of type " + std::to_string(static_cast<int>(m->type)));
  return decoded;
}

bool ClientInbound::answer(Device device, bool shared) {
  auto& pending = pendingOpens_[deviceIndex(device)];
  if (pending.empty()) {
    fail("a reply to an open that was never asked for");
    return false;
  }
  // Replies must come in the order of the device's opens: with a plain and then a shared open
  // pending, a shared reply arriving first fails.
  if (pending.front() != shared) {
    fail(shared ? "a reply to a shared open for an open that shared nothing" : "a plain reply to a shared open");
    return false;
  }
  pending.pop_front();
  return true;
}

std::optional<EmulatorMessage> ClientInbound::decode(const MessageReader::Message& m) {
  switch (m.type) {
    case MessageType::OpenReply: {
      auto reply = decodeOpenReply(m.body);
      if (!reply || !answer(reply->device, false)) return std::nullopt;
      return wrap(reply);
    }
    case MessageType::OpenSharedReply: {
      auto reply = decodeOpenSharedReply(m.body);
      if (!reply || !answer(reply->device, true)) return std::nullopt;
      return wrap(reply);
    }
    case MessageType::CommandReply: {
      auto reply = decodeCommandReply(m.body);
      if (!reply) return std::nullopt;
      // Tested before the decrement, because the unsigned count would wrap at 0 and then let
      // unrequested replies through.
      if (pendingCommands_ == 0) return fail("a reply to a command that was never sent");
      --pendingCommands_;
      return wrap(std::move(reply));
    }
    case MessageType::Arrival: return wrap(decodeArrival(m.body));
    case MessageType::Removal: return wrap(decodeRemoval(m.body));
    case MessageType::Buttons: return wrap(decodeButtons(m.body));
    default: return std::nullopt;
  }
}

}  // namespace lcd_protocol
