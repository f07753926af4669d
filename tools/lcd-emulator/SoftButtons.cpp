/*
 * Holds one table of buttons for each screen and answers lookups by walking it: from a name to its
 * bit, from a key to its screen and bit, and from a screen to its list of names. The lookups read
 * the tables through of(), so a button added there is found by all of them.
 */
#include "SoftButtons.h"

#include "abi/service_abi.h"

namespace soft_buttons {

using lcd_protocol::Device;

// Both tables are built on the first call and live until the program ends, so callers may keep the
// reference.
const std::vector<Button>& of(Device device) {
  static const std::vector<Button> mono = {{"1", SoftButtonMono0, Qt::Key_1, "1"},
                                           {"2", SoftButtonMono1, Qt::Key_2, "2"},
                                           {"3", SoftButtonMono2, Qt::Key_3, "3"},
                                           {"4", SoftButtonMono3, Qt::Key_4, "4"}};
  static const std::vector<Button> color = {
      {"left", SoftButtonColor0, Qt::Key_Left, "Left"},   {"right", SoftButtonColor1, Qt::Key_Right, "Right"},
      {"ok", SoftButtonColor2, Qt::Key_Return, "Return"}, {"cancel", SoftButtonColor3, Qt::Key_Backspace, "Backspace"},
      {"up", SoftButtonColor4, Qt::Key_Up, "Up"},         {"down", SoftButtonColor5, Qt::Key_Down, "Down"},
      {"menu", SoftButtonColor6, Qt::Key_M, "M"}};
  return device == Device::Mono ? mono : color;
}

std::optional<std::uint32_t> bitOf(Device device, std::string_view name) {
  // Names match exactly and only within the given screen: "ok" has a bit on the colour screen and
  // none on the monochrome one.
  for (const Button& b : of(device))
    if (b.name == name) return b.bit;
  return std::nullopt;
}

std::optional<std::pair<Device, std::uint32_t>> forKey(int key) {
  if (key == Qt::Key_Enter) key = Qt::Key_Return;
  // The first match wins, monochrome before colour, so a key may stand in only one of the two
  // tables; otherwise the colour button could not be reached.
  for (Device d : {Device::Mono, Device::Color})
    for (const Button& b : of(d))
      if (b.key == key) return std::pair{d, b.bit};
  return std::nullopt;
}

std::optional<Device> deviceNamed(std::string_view name) {
  if (name == "mono") return Device::Mono;
  if (name == "color") return Device::Color;
  return std::nullopt;
}

const char* nameOf(Device device) { return device == Device::Mono ? "mono" : "color"; }

std::string namesOf(Device device) {
  std::string out;
  for (const Button& b : of(device)) out += (out.empty() ? "" : " ") + b.name;
  return out;
}

}  // namespace soft_buttons
