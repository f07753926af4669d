#pragma once
// A stand-in for the emulator that misbehaves on purpose: it listens on the
// test's socket and answers each connection with a script of its own,
// recording what the library sent. It runs on its own thread.

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "services/protocol/EmulatorInbound.h"
#include "services/protocol/UniqueFd.h"

class FakeEmulator {
public:
  // Runs on each accepted socket; returns whether to keep the connection
  // open (until the fake is destroyed) rather than close it.
  using Script = std::function<bool(int socket, FakeEmulator& self)>;

  FakeEmulator(const std::string& path, Script script);
  ~FakeEmulator();

  int accepted() const { return accepted_; }
  // Reads and parses from the socket until a message arrives (returned; its
  // views stay valid until the next read) or the peer closes; records every
  // message's type.
  std::optional<lcd_protocol::ClientMessage> readMessage(int socket, lcd_protocol::EmulatorInbound& inbound);
  // The variant index of every message read so far.
  std::vector<std::size_t> received() const;
  void sendBytes(int socket, const std::vector<std::uint8_t>& bytes);
  // The oldest descriptor that came with the bytes read (on the fake's
  // thread only).
  lcd_protocol::UniqueFd takeDescriptor();

private:
  void run();

  lcd_protocol::UniqueFd listener_;
  Script script_;
  std::atomic<int> accepted_{0};
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<std::size_t> received_;
  std::vector<lcd_protocol::UniqueFd> kept_;
  std::vector<lcd_protocol::UniqueFd> descriptors_;
  std::thread thread_;
};
