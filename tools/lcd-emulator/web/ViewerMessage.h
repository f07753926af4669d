#pragma once
// What a browser viewer may say: "press DEVICE BUTTON" or "release DEVICE
// BUTTON", with the names `ctl` takes ("press mono 4", "release color up").
// Anything else is refused, and the web view closes the viewer that sent it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "services/protocol/ProtocolConstants.h"

struct ViewerMessage {
  // "release color cancel" is the longest there is.
  static constexpr std::size_t kMaxBytes = 32;

  lcd_protocol::Device device;
  std::uint32_t bit;
  bool down;

  static std::optional<ViewerMessage> parse(std::string_view text);
};
