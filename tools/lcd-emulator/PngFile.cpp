/*
 * Turns a device's raw pixels into a PNG through libpng's simplified API. writeScreen converts the
 * pixels with toImage, writes them to a temporary file from createTemporary and renames that over
 * the target; a failure on the way returns false with the error set.
 */
#include "PngFile.h"

#include <fcntl.h>
#include <png.h>
#include <stdlib.h>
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
    // Four bytes in the order blue, green, red, unused become three in the order red, green, blue:
    // 10, 20, 30, 255 gives 30, 20, 10. An incomplete pixel at the end is dropped.
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
      out.push_back(pixels[i + 2]);
      out.push_back(pixels[i + 1]);
      out.push_back(pixels[i]);
    }
  }
  return out;
}

// A new file beside `path` under a name nobody can guess, created by this call
// alone (never through a link planted in a shared directory), mode 0600.
// Null with `error` set on failure; `temp` holds the name.
FILE* createTemporary(const std::string& path, std::string& temp, std::string& error) {
  // The directory keeps its slash, so "shots/a.png" gives "shots/.a.png.XXXXXX" and a bare "a.png"
  // stays in the working directory. Sharing the target's directory matters because rename cannot
  // cross file systems.
  const auto slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string pattern = dir + "." + base + ".XXXXXX";
  // mkostemp opens with O_CREAT | O_EXCL and mode 0600, and adds these flags.
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  // mkostemp has replaced the X's in place, so the pattern is now the real name.
  temp = pattern;
  FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    // The message is built before the cleanup calls, which could change errno.
    error = "cannot write " + path + ": " + std::strerror(errno);
    ::close(fd);
    ::unlink(temp.c_str());
  }
  return file;
}

}  // namespace

// The pixels must cover the device's full width and height, because libpng reads that many rows
// whatever the size of the span.
bool writeScreen(const std::string& path, lcd_protocol::Device device, std::span<const std::uint8_t> pixels,
                 std::string& error) {
  const bool mono = device == lcd_protocol::Device::Mono;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = mono ? lcd_protocol::kMonoWidth : lcd_protocol::kColorWidth;
  image.height = mono ? lcd_protocol::kMonoHeight : lcd_protocol::kColorHeight;
  image.format = mono ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB;
  const std::vector<std::uint8_t> rows = toImage(device, pixels);

  std::string temp;
  FILE* file = createTemporary(path, temp, error);
  if (!file) return false;
  // A row stride of 0 tells libpng that the rows follow each other without padding, as toImage
  // lays them out.
  const bool written = png_image_write_to_stdio(&image, file, 0, rows.data(), 0, nullptr) != 0;
  // fclose stands first so that the file is closed even after a failed write. Its result counts
  // too, since buffered data may reach the disk only here.
  if (std::fclose(file) != 0 || !written) {
    error = "cannot write " + temp + ": " + (written ? std::strerror(errno) : image.message);
    std::remove(temp.c_str());
    return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    error = "cannot rename " + temp + " to " + path + ": " + std::strerror(errno);
    // The old target is still in place after a failed rename; only the temporary file has to go.
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace png_file
