#pragma once
// The soft buttons of each screen: their names as commands and the window
// show them, and their bits in the soft-button word.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/protocol/ProtocolConstants.h"

namespace soft_buttons {

struct Button {
  std::string name;
  std::uint32_t bit;
};

// Four for the monochrome screen, named 0 to 3 (bits 0x1 to 0x8); seven for
// the colour one, named left right ok cancel up down menu (0x100 to 0x4000).
const std::vector<Button>& of(lcd_protocol::Device device);
std::optional<std::uint32_t> bitOf(lcd_protocol::Device device, std::string_view name);
std::optional<lcd_protocol::Device> deviceNamed(std::string_view name);
const char* nameOf(lcd_protocol::Device device);

}  // namespace soft_buttons
