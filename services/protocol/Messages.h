#pragma once
// The decoded messages of the emulator protocol, one plain struct per type.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "services/protocol/ProtocolConstants.h"

namespace lcd_protocol {

struct Hello {
  std::uint16_t version = kVersion;
  Role role = Role::Applet;
  std::uint32_t capabilities = 0;
  std::string name;  // UTF-8
};

struct Welcome {
  std::uint16_t version = kVersion;
  std::uint32_t clientId = 0;
  // On the wire before the client id, in the word that was reserved (0) before
  // there were features.
  std::uint16_t features = 0;  // those of the hello's offer that the emulator takes
};

struct Open {
  Device device = Device::Mono;
};
struct OpenReply {
  Device device = Device::Mono;
  std::uint32_t status = 0;
};
struct Close {
  Device device = Device::Mono;
};
// Its descriptor travels beside the bytes and is not part of the message.
struct OpenShared {
  Device device = Device::Mono;
};
struct OpenSharedReply {
  Device device = Device::Mono;
  std::uint32_t status = 0;
  bool shared = false;  // the emulator took the memory
};
struct Arrival {
  Device device = Device::Mono;
};
struct Removal {
  Device device = Device::Mono;
};
struct Buttons {
  Device device = Device::Mono;
  std::uint32_t word = 0;
};

// A frame's bitmap stays in the receive buffer: the view is valid until the
// next call into the parser that produced it.
struct Frame {
  Device device = Device::Mono;
  std::uint32_t priority = 0;
  std::span<const std::uint8_t> pixels;  // without the format word
};

// Rows first to first + count - 1 of a device's frame.
struct RowRun {
  std::uint16_t first = 0;
  std::uint16_t count = 0;
};

// Like a frame's bitmap, the runs' pixels stay in the receive buffer.
struct FrameRows {
  struct Run {
    RowRun rows;
    std::span<const std::uint8_t> pixels;  // count whole rows
  };
  Device device = Device::Mono;
  std::uint32_t priority = 0;
  std::vector<Run> runs;
};

// Rows of a frame that wait in a slot of the device's shared memory.
struct SharedRows {
  Device device = Device::Mono;
  std::uint32_t priority = 0;
  std::uint32_t slot = 0;
  std::vector<RowRun> runs;
};

struct Command {
  std::vector<std::string> args;
};
struct CommandReply {
  std::uint32_t status = 0;
  std::string text;
};

}  // namespace lcd_protocol
