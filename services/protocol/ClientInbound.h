#pragma once
// What a client accepts from the emulator, in order: a Welcome first (its
// version checked, and no feature in it that the hello did not offer), then
// for an applet arrivals, removals, button words and a reply of the kind it
// asked for to each open (OpenReply to Open, OpenSharedReply to OpenShared),
// for a control client one reply per command sent. An unrequested reply or
// anything else ends the connection.

#include <array>
#include <deque>
#include <optional>
#include <string>
#include <variant>

#include "services/protocol/MessageReader.h"
#include "services/protocol/Messages.h"

namespace lcd_protocol {

using EmulatorMessage = std::variant<Welcome, OpenReply, Arrival, Removal, Buttons, CommandReply, OpenSharedReply>;

class ClientInbound {
public:
  // `offered`: the features the hello offered (its capabilities word).
  explicit ClientInbound(Role role, std::uint32_t offered = 0) : role_(role), offered_(offered) {}

  MessageReader& reader() { return reader_; }

  // Announce a request whose reply is then allowed once.
  void expectOpenReply(Device device, bool shared = false) { pendingOpens_[deviceIndex(device)].push_back(shared); }
  void expectCommandReply() { ++pendingCommands_; }

  std::optional<EmulatorMessage> next();

  bool failed() const { return reader_.failed() || !error_.empty(); }
  std::string error() const { return reader_.failed() ? reader_.error() : error_; }
  bool welcomed() const { return welcomed_; }
  // The features the welcome took.
  std::uint16_t features() const { return features_; }

private:
  std::optional<EmulatorMessage> decode(const MessageReader::Message& m);
  std::optional<EmulatorMessage> fail(std::string why);
  // Takes the oldest open of the device, which must be of that kind.
  bool answer(Device device, bool shared);

  Role role_;
  std::uint32_t offered_;
  std::uint16_t features_ = 0;
  MessageReader reader_;
  bool welcomed_ = false;
  // Per device, the kind of each open awaiting its reply (true: shared).
  std::array<std::deque<bool>, 2> pendingOpens_;
  unsigned pendingCommands_ = 0;
  std::string error_;
};

}  // namespace lcd_protocol
