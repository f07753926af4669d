/*
 * Loads a PNG through libpng's simplified interface, which converts the samples to 8 bits.
 */
#include "PngReader.h"

#include <png.h>

namespace emulator_test {

Picture readPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  Picture p;
  p.channels = (image.format & PNG_FORMAT_FLAG_COLOR) ? 3 : 1;
  image.format = p.channels == 3 ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY;
  p.width = static_cast<int>(image.width);
  p.height = static_cast<int>(image.height);
  // The size follows from the format chosen above: 2 by 2 pixels take 12 bytes in RGB.
  p.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, p.pixels.data(), 0, nullptr)) return {};
  return p;
}

}  // namespace emulator_test
