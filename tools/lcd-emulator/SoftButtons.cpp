#include "SoftButtons.h"

#include "lcd/device/service_abi.h"

namespace soft_buttons {

const std::vector<Button>& of(lcd_protocol::Device device) {
  static const std::vector<Button> mono = {
      {"0", SoftButtonMono0}, {"1", SoftButtonMono1}, {"2", SoftButtonMono2}, {"3", SoftButtonMono3}};
  static const std::vector<Button> color = {
      {"left", SoftButtonColor0}, {"right", SoftButtonColor1}, {"ok", SoftButtonColor2},
      {"cancel", SoftButtonColor3}, {"up", SoftButtonColor4}, {"down", SoftButtonColor5},
      {"menu", SoftButtonColor6}};
  return device == lcd_protocol::Device::Mono ? mono : color;
}

std::optional<std::uint32_t> bitOf(lcd_protocol::Device device, std::string_view name) {
  for (const Button& b : of(device))
    if (b.name == name) return b.bit;
  return std::nullopt;
}

std::optional<lcd_protocol::Device> deviceNamed(std::string_view name) {
  if (name == "mono") return lcd_protocol::Device::Mono;
  if (name == "color") return lcd_protocol::Device::Color;
  return std::nullopt;
}

const char* nameOf(lcd_protocol::Device device) {
  return device == lcd_protocol::Device::Mono ? "mono" : "color";
}

}  // namespace soft_buttons
