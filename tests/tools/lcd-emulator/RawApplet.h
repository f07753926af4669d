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
  // `capabilities` is the hello's word: 3 for an applet of both devices
  // that offers no feature, as the library did before there were any.
  RawApplet(const std::string& name, const std::string& socketPath,
            lcd_protocol::Role role = lcd_protocol::Role::Applet, std::uint32_t capabilities = 3);

  bool connected() const { return static_cast<bool>(socket_); }
  // The features the emulator's welcome took.
  std::uint16_t features() const { return features_; }
  // Opens a device and waits for the reply; its status.
  std::optional<std::uint32_t> open(lcd_protocol::Device device);
  void close(lcd_protocol::Device device);
  // Opens a device handing over `descriptor` (none where it is -1) as its
  // frame memory, and waits for the reply.
  std::optional<lcd_protocol::OpenSharedReply> openShared(lcd_protocol::Device device, int descriptor);
  // Names runs of rows that wait in a slot of the device's frame memory.
  void sharedRows(lcd_protocol::Device device, std::uint32_t priority, std::uint32_t slot,
                  std::vector<lcd_protocol::RowRun> runs);
  void frame(lcd_protocol::Device device, std::uint32_t priority, std::uint8_t fill);
  // Rows first to first + count - 1 of the device's frame, every byte `fill`.
  void rows(lcd_protocol::Device device, std::uint32_t priority, int first, int count, std::uint8_t fill);
  void sendRaw(const lcd_protocol::Bytes& bytes);
  // Sends small bytes with a descriptor beside them.
  void sendRawWithDescriptor(const lcd_protocol::Bytes& bytes, int descriptor);
  // Waits until a button word for the device arrives; nothing on timeout.
  std::optional<std::uint32_t> nextButtons(lcd_protocol::Device device, int timeoutMs = 20000);
  // Button words that came before the reply of an open and wait to be read.
  std::size_t buttonsBeforeReply() const;
  // Reads what is there for a short while and reports whether the
  // emulator closed the connection.
  bool closedByPeer(int timeoutMs = 20000);

private:
  std::optional<lcd_protocol::EmulatorMessage> next(int timeoutMs);

  lcd_protocol::UniqueFd socket_;
  std::unique_ptr<lcd_protocol::ClientInbound> inbound_;
  std::vector<lcd_protocol::EmulatorMessage> backlog_;
  std::uint16_t features_ = 0;
};
