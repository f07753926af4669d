#pragma once
// Where the emulator listens, and the checks on that place that both halves
// share. The path is LCD_EMULATOR_SOCKET when set, else
// $XDG_RUNTIME_DIR/lcd-emulator/socket, else /tmp/lcd-emulator-UID/socket.

#include <string>

namespace lcd_protocol {

std::string socketPath();

// Creates the socket's directory with mode 0700 when it is missing. An
// existing directory must be a real directory owned by this user; otherwise the
// result is false and `error` says why. Nothing is changed on failure.
bool preparePrivateDirectory(const std::string& socketPath, std::string& error);

}  // namespace lcd_protocol
