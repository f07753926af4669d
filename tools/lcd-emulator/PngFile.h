#pragma once
// Pictures of a screen as PNG files, with exactly the device's pixels: the
// monochrome screen in black and white (index 0..128 black, 129..255 white),
// the colour screen as RGB. The file is written under a fresh temporary name
// beside the target (created exclusively, mode 0600) and renamed over it, so a
// reader never sees half a picture and a link at the target is replaced, not
// followed.

#include <cstdint>
#include <span>
#include <string>

#include "services/protocol/ProtocolConstants.h"

namespace png_file {

bool writeScreen(const std::string& path, lcd_protocol::Device device, std::span<const std::uint8_t> pixels,
                 std::string& error);

}  // namespace png_file
