#pragma once
// The soft buttons of each screen: their names as commands and the window
// show them, their bits in the soft-button word, and the key that holds each
// in the window.

#include <Qt>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "services/protocol/ProtocolConstants.h"

namespace soft_buttons {

struct Button {
  std::string name;
  std::uint32_t bit;
  Qt::Key key;          // the keypad's Enter counts as Return
  const char* keyName;  // as the tooltip and --help show it
};

// Four for the monochrome screen, named 1 to 4 from the left as people count
// them (bits 0x1 to 0x8); seven for the colour one, named left right ok cancel
// up down menu (0x100 to 0x4000).
const std::vector<Button>& of(lcd_protocol::Device device);
std::optional<std::uint32_t> bitOf(lcd_protocol::Device device, std::string_view name);
// The button that a key holds, on either screen.
std::optional<std::pair<lcd_protocol::Device, std::uint32_t>> forKey(int key);
std::optional<lcd_protocol::Device> deviceNamed(std::string_view name);
const char* nameOf(lcd_protocol::Device device);
// "1 2 3 4" and "left right ...": the names as a usage text lists them.
std::string namesOf(lcd_protocol::Device device);

}  // namespace soft_buttons
