/*
 * Turns a screen's pixels into packed RGB and hands them to libpng's simplified writer. The number
 * of bytes alone tells a monochrome frame from a colour one, so WriteScreen checks it before RgbOf
 * relies on it.
 */
#include "applet/modes/PngWriter.h"

#include <png.h>

#include <cstring>

namespace {

constexpr uint8_t kLastBlack = 128;

std::vector<uint8_t> RgbOf(int width, int height, const std::vector<uint8_t>& pixels)
{
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<uint8_t> rgb(count * 3);
    const bool mono = pixels.size() == count;
    for (size_t i = 0; i < count; ++i) {
        if (mono) {
            const uint8_t level = pixels[i] <= kLastBlack ? 0 : 255;
            std::memset(&rgb[i * 3], level, 3);
        } else {
            // Blue comes first in the source and red first in the PNG: bytes 10, 20, 30, 0 become
            // 30, 20, 10.
            rgb[i * 3] = pixels[i * 4 + 2];
            rgb[i * 3 + 1] = pixels[i * 4 + 1];
            rgb[i * 3 + 2] = pixels[i * 4];
        }
    }
    return rgb;
}

}  // namespace

std::optional<std::string> PngWriter::WriteScreen(const std::string& path, int width, int height,
                                                  const std::vector<uint8_t>& pixels)
{
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // A 2 x 2 screen needs 4 bytes or 16; an empty buffer, from a keyboard that was sent no frame,
    // ends here.
    if (pixels.size() != count && pixels.size() != count * 4) {
        return "no frame of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
    }
    const std::vector<uint8_t> rgb = RgbOf(width, height, pixels);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // The stride is one row of three-byte pixels without padding. A result of 0 means failure,
    // with the reason in image.message.
    if (png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), width * 3, nullptr) == 0) {
        return std::string(image.message);
    }
    return std::nullopt;
}
