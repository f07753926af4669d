#pragma once
// What a client accepts from the emulator, in order: a Welcome first (its
// version checked), then for an applet arrivals, removals, button words and a
// reply to each open it asked for, for a control client one reply per command
// sent. An unrequested reply or anything else ends the connection.

#include <array>
#include <optional>
#include <string>
#include <variant>

#include "services/protocol/MessageReader.h"
#include "services/protocol/Messages.h"

namespace lcd_protocol {

using EmulatorMessage = std::variant<Welcome, OpenReply, Arrival, Removal, Buttons, CommandReply>;

class ClientInbound {
public:
  explicit ClientInbound(Role role) : role_(role) {}

  MessageReader& reader() { return reader_; }

  // Announce a request whose reply is then allowed once.
  void expectOpenReply(Device device) { ++pendingOpens_[deviceIndex(device)]; }
  void expectCommandReply() { ++pendingCommands_; }

  std::optional<EmulatorMessage> next();

  bool failed() const { return reader_.failed() || !error_.empty(); }
  std::string error() const { return reader_.failed() ? reader_.error() : error_; }
  bool welcomed() const { return welcomed_; }

private:
  std::optional<EmulatorMessage> decode(const MessageReader::Message& m);
  std::optional<EmulatorMessage> fail(std::string why);

  Role role_;
  MessageReader reader_;
  bool welcomed_ = false;
  std::array<unsigned, 2> pendingOpens_{};
  unsigned pendingCommands_ = 0;
  std::string error_;
};

}  // namespace lcd_protocol
