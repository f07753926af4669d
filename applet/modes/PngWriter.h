#pragma once
// Writes what a keyboard's screen shows as an 8-bit RGB PNG file.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class PngWriter {
public:
    // The pixels of a device record: one byte per pixel for the monochrome
    // screen (0 to 128 black, 129 to 255 white), blue, green, red and an
    // unused byte for the colour screen. Nothing on success, else why not.
    static std::optional<std::string> WriteScreen(const std::string& path, int width, int height,
                                                  const std::vector<uint8_t>& pixels);
};
