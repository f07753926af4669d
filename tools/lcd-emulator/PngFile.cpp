#include "PngFile.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace png_file {
namespace {

std::vector<std::uint8_t> toImage(lcd_protocol::Device device, std::span<const std::uint8_t> pixels) {
  std::vector<std::uint8_t> out;
  if (device == lcd_protocol::Device::Mono) {
    out.reserve(pixels.size());
    for (std::uint8_t index : pixels) out.push_back(index > 128 ? 255 : 0);
  } else {
    out.reserve(pixels.size() / 4 * 3);
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
      out.push_back(pixels[i + 2]);
      out.push_back(pixels[i + 1]);
      out.push_back(pixels[i]);
    }
  }
  return out;
}

}  // namespace

bool writeScreen(const std::string& path, lcd_protocol::Device device, std::span<const std::uint8_t> pixels,
                 std::string& error) {
  const bool mono = device == lcd_protocol::Device::Mono;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = mono ? lcd_protocol::kMonoWidth : lcd_protocol::kColorWidth;
  image.height = mono ? lcd_protocol::kMonoHeight : lcd_protocol::kColorHeight;
  image.format = mono ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB;
  const std::vector<std::uint8_t> rows = toImage(device, pixels);

  const std::string temp = path + ".tmp-" + std::to_string(::getpid());
  if (!png_image_write_to_file(&image, temp.c_str(), 0, rows.data(), 0, nullptr)) {
    error = "cannot write " + temp + ": " + image.message;
    std::remove(temp.c_str());
    return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    error = "cannot rename " + temp + " to " + path + ": " + std::strerror(errno);
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace png_file
