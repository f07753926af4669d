/*
 * Splits a viewer's text at its first two spaces and looks the device and button up in
 * soft_buttons, giving up at the first part that is not known.
 */
#include "ViewerMessage.h"

#include <string>

#include "SoftButtons.h"

std::optional<ViewerMessage> ViewerMessage::parse(std::string_view text) {
  if (text.size() > kMaxBytes) return std::nullopt;
  const std::size_t sp1 = text.find(' ');
  if (sp1 == std::string_view::npos) return std::nullopt;
  const std::size_t sp2 = text.find(' ', sp1 + 1);
  if (sp2 == std::string_view::npos) return std::nullopt;
  const std::string_view verb = text.substr(0, sp1);
  if (verb != "press" && verb != "release") return std::nullopt;
  const auto device = soft_buttons::deviceNamed(text.substr(sp1 + 1, sp2 - sp1 - 1));
  if (!device) return std::nullopt;
  // All that follows the second space goes into the lookup, further spaces included.
  const auto bit = soft_buttons::bitOf(*device, text.substr(sp2 + 1));
  if (!bit) return std::nullopt;
  return ViewerMessage{*device, *bit, verb == "press"};
}
