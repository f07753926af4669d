#pragma once
// What the emulator accepts from one client, in order: a Hello first (its
// magic and version checked), then for an applet Open, Close, Frame and
// FrameRows, and once the emulator has taken shared frames for the session
// OpenShared and SharedRows too; for a control client Command. Rows only
// change a frame the emulator holds, so rows for a device whose latest open
// has had no whole frame yet are out of order (shared rows that cover every
// row are a whole frame). Anything else ends the connection; error() says
// why.

#include <array>
#include <optional>
#include <string>
#include <variant>

#include "services/protocol/MessageReader.h"
#include "services/protocol/Messages.h"

namespace lcd_protocol {

using ClientMessage = std::variant<Hello, Open, Close, Frame, Command, FrameRows, OpenShared, SharedRows>;

class EmulatorInbound {
public:
  MessageReader& reader() { return reader_; }

  // The next message that the client may send now, or nothing when more bytes
  // are needed or the connection failed (see failed()).
  std::optional<ClientMessage> next();

  bool failed() const { return reader_.failed() || !error_.empty(); }
  std::string error() const { return reader_.failed() ? reader_.error() : error_; }
  std::optional<Role> role() const { return role_; }
  // The emulator's welcome took the feature: its messages are allowed.
  void allowSharedFrames() { sharedFrames_ = true; }

private:
  std::optional<ClientMessage> decode(const MessageReader::Message& m);
  std::optional<ClientMessage> fail(std::string why);
  std::optional<ClientMessage> checkRows(std::optional<FrameRows> rows);
  std::optional<ClientMessage> checkSharedRows(std::optional<SharedRows> rows);
  bool allowed(MessageType type) const;

  MessageReader reader_;
  std::optional<Role> role_;
  // Per device: whether a whole Frame came after its latest Open.
  std::array<bool, 2> wholeSinceOpen_{};
  bool sharedFrames_ = false;
  std::string error_;
};

}  // namespace lcd_protocol
