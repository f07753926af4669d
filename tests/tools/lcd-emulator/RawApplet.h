#pragma once
// An applet that speaks the emulator protocol directly, for the emulator's
// own tests: several of them can connect from one test process. Given the
// control role, it is a control client that says its hello and no more.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/protocol/ClientInbound.h"
#include "services/protocol/MessageCodec.h"
#include "services/protocol/UniqueFd.h"

class RawApplet {
public:
  // Connects and waits for the welcome; connected() tells whether it came.
  RawApplet(const std::string& name, const std::string& socketPath,
            lcd_protocol::Role role = lcd_protocol::Role::Applet);

  bool connected() const { return static_cast<bool>(socket_); }
  // Opens a device and waits for the reply; its status.
  std::optional<std::uint32_t> open(lcd_protocol::Device device);
  void close(lcd_protocol::Device device);
  void frame(lcd_protocol::Device device, std::uint32_t priority, std::uint8_t fill);
  // Rows first to first + count - 1 of the device's frame, every byte `fill`.
  void rows(lcd_protocol::Device device, std::uint32_t priority, int first, int count, std::uint8_t fill);
  void sendRaw(const lcd_protocol::Bytes& bytes);
  // Waits until a button word for the device arrives; nothing on timeout.
  std::optional<std::uint32_t> nextButtons(lcd_protocol::Device device, int timeoutMs = 20000);
  // Reads what is there for a short while and reports whether the
  // emulator closed the connection.
  bool closedByPeer(int timeoutMs = 20000);

private:
  std::optional<lcd_protocol::EmulatorMessage> next(int timeoutMs);

  lcd_protocol::UniqueFd socket_;
  std::unique_ptr<lcd_protocol::ClientInbound> inbound_;
  std::vector<lcd_protocol::EmulatorMessage> backlog_;
};
