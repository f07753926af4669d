#pragma once
// Opening a connection to the emulator: connect, check who answers, say hello
// and wait for the welcome, all within one deadline. What the emulator sent
// after its welcome stays in the returned parser for whoever reads next.

#include <chrono>
#include <memory>
#include <string>

#include "services/protocol/ClientInbound.h"
#include "services/protocol/Messages.h"
#include "services/protocol/UniqueFd.h"

namespace lcd_protocol {

enum class HandshakeOutcome {
  Connected,
  NoEmulator,     // nothing listens on the path (missing socket, refused)
  Silent,         // something accepted but did not answer before the deadline
  OtherUser,      // the peer runs as another user
  Refused,        // the emulator closed the connection (another version, say)
  ProtocolError,  // the emulator's answer broke the protocol
};

struct HandshakeResult {
  HandshakeOutcome outcome = HandshakeOutcome::NoEmulator;
  std::string error;     // what went wrong, for messages
  int connectError = 0;  // errno of a connect that failed (NoEmulator)
  UniqueFd socket;       // non-blocking
  std::unique_ptr<ClientInbound> inbound;
};

HandshakeResult handshake(const std::string& path, const Hello& hello, std::chrono::milliseconds timeout);

}  // namespace lcd_protocol
