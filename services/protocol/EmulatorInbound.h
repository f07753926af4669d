#pragma once
// What the emulator accepts from one client, in order: a Hello first (its
// magic and version checked), then for an applet Open, Close and Frame, for a
// control client Command. Anything else ends the connection; error() says why.

#include <optional>
#include <string>
#include <variant>

#include "services/protocol/MessageReader.h"
#include "services/protocol/Messages.h"

namespace lcd_protocol {

using ClientMessage = std::variant<Hello, Open, Close, Frame, Command>;

class EmulatorInbound {
public:
  MessageReader& reader() { return reader_; }

  // The next message that the client may send now, or nothing when more bytes
  // are needed or the connection failed (see failed()).
  std::optional<ClientMessage> next();

  bool failed() const { return reader_.failed() || !error_.empty(); }
  std::string error() const { return reader_.failed() ? reader_.error() : error_; }
  std::optional<Role> role() const { return role_; }

private:
  std::optional<ClientMessage> decode(const MessageReader::Message& m);
  std::optional<ClientMessage> fail(std::string why);

  MessageReader reader_;
  std::optional<Role> role_;
  std::string error_;
};

}  // namespace lcd_protocol
