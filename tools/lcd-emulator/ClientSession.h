#pragma once
// One connection to the emulator, an applet or a control client. It reads
// and checks the client's messages and hands each to its owner, and queues
// what the emulator sends back. Any fault of the client (a broken message,
// one out of order, a client that stops reading, a client that says no hello
// within kHelloDeadlineMs, a control client silent for kControlIdleMs) ends
// this session alone.

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/protocol/EmulatorInbound.h"
#include "services/protocol/FrameMemory.h"
#include "services/protocol/MessageCodec.h"
#include "services/protocol/PeerCredentials.h"
#include "services/protocol/UniqueFd.h"

class ClientSession : public QObject {
  Q_OBJECT
public:
  struct DeviceSlot {
    bool open = false;
    bool hasFrame = false;
    std::uint32_t priority = 0;
    std::vector<std::uint8_t> pixels;
    // The open's shared frame memory, where it came with one that passed.
    std::unique_ptr<lcd_protocol::FrameMemory> memory;
  };

  // A client that connects and stays silent holds a descriptor; a few
  // seconds are ample for a hello, which every client sends at once.
  static constexpr int kHelloDeadlineMs = 5000;
  // Descriptors wait here from the read that brought them until the message
  // they came with takes them; a well-behaved applet sends one per shared
  // open, so more than this waiting is a client that sends them for nothing.
  static constexpr std::size_t kMaxHeldDescriptors = 2;
  // A control client sends its command right after its hello and leaves
  // once answered (a button command within a fraction of a second); one
  // that stays silent this long holds a place that others may need. An
  // applet may rightly stay silent for hours (a still page sends nothing).
  static constexpr int kControlIdleMs = 30000;

  using MessageHandler = std::function<void(ClientSession&, const lcd_protocol::ClientMessage&)>;

  ClientSession(lcd_protocol::UniqueFd socket, lcd_protocol::Peer peer, std::uint64_t sequence,
                MessageHandler onMessage, QObject* parent);

  std::uint64_t sequence() const { return sequence_; }
  const lcd_protocol::Peer& peer() const { return peer_; }
  bool isApplet() const { return inbound_.role() == lcd_protocol::Role::Applet; }
  // Nothing until the client's hello has said what it is.
  std::optional<lcd_protocol::Role> role() const { return inbound_.role(); }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  // The welcome takes shared frames: their messages are allowed from now on.
  void allowSharedFrames() { inbound_.allowSharedFrames(); }
  // The oldest descriptor that came with the client's bytes and no message
  // has taken yet; none if there is none.
  lcd_protocol::UniqueFd takeDescriptor();
  DeviceSlot& slot(lcd_protocol::Device d) { return slots_[lcd_protocol::deviceIndex(d)]; }
  const DeviceSlot& slot(lcd_protocol::Device d) const { return slots_[lcd_protocol::deviceIndex(d)]; }
  // The priority of the client's latest frame on any device, or -1 before one.
  std::int64_t latestPriority() const { return latestPriority_; }
  void setLatestPriority(std::uint32_t p) { latestPriority_ = p; }

  template <typename M>
  void send(const M& message) {
    lcd_protocol::Bytes bytes;
    lcd_protocol::encode(bytes, message);
    queue(bytes);
  }

  // Ends the session: the socket is closed now, the object deleted later.
  // The reason is logged unless it is empty.
  void end(const std::string& reason);
  bool ended() const { return !socket_; }

signals:
  void closed(ClientSession* session);

private:
  void readAvailable();
  void writeAvailable();
  void queue(const lcd_protocol::Bytes& bytes);
  // After each message: a control client gets kControlIdleMs for its next.
  void restartSilenceDeadline();

  lcd_protocol::UniqueFd socket_;
  lcd_protocol::Peer peer_;
  std::uint64_t sequence_;
  MessageHandler onMessage_;
  lcd_protocol::EmulatorInbound inbound_;
  std::string name_;
  std::array<DeviceSlot, 2> slots_;
  std::vector<lcd_protocol::UniqueFd> arrived_;  // descriptors of the latest read
  std::deque<lcd_protocol::UniqueFd> descriptors_;
  std::int64_t latestPriority_ = -1;
  lcd_protocol::Bytes outgoing_;
  std::size_t outgoingSent_ = 0;
  QSocketNotifier* readNotifier_;
  QSocketNotifier* writeNotifier_;
  // The hello's deadline, then a control client's idle one.
  QTimer silenceDeadline_;
};
