#pragma once
// Pictures of a screen as PNG files, with exactly the device's pixels: the
// monochrome screen in black and white (index 0..128 black, 129..255 white),
// the colour screen as RGB. The file is written under a temporary name beside
// the target and renamed, so a reader never sees half a picture.

#include <cstdint>
#include <span>
#include <string>

#include "services/protocol/ProtocolConstants.h"

namespace png_file {

bool writeScreen(const std::string& path, lcd_protocol::Device device, std::span<const std::uint8_t> pixels,
                 std::string& error);

}  // namespace png_file
