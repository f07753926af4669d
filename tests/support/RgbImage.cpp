/*
 * Stores and fetches packed RGB pixels and moves whole pictures to and from PNG files. Reading
 * goes in two steps, since the size from the PNG header is needed to allocate the picture before
 * the pixels are decoded into it.
 */
#include "tests/support/RgbImage.h"

#include <png.h>

namespace pistevo::test {

// Pixels lie row after row without padding: in a picture 4 wide, (1, 1) starts at byte (4 + 1) * 3
// = 15. Coordinates are not checked, so the caller must keep them inside the picture.
uint32_t RgbImage::At(int x, int y) const
{
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return (uint32_t{rgb[i]} << 16) | (uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
}

void RgbImage::Set(int x, int y, uint32_t rgbValue)
{
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    rgb[i] = static_cast<uint8_t>(rgbValue >> 16);
    rgb[i + 1] = static_cast<uint8_t>(rgbValue >> 8);
    rgb[i + 2] = static_cast<uint8_t>(rgbValue);
}

// libpng's simplified API reports errors through the image record, without
// longjmp across our objects.
std::optional<std::string> WritePng(const std::string& path, const RgbImage& image)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    // The row stride 0 tells libpng that rows are tightly packed, as RgbImage holds them.
    if (png_image_write_to_file(&png, path.c_str(), 0, image.rgb.data(), 0, nullptr) == 0) {
        std::string error = "cannot write " + path + ": " + png.message;
        png_image_free(&png);
        return error;
    }
    return std::nullopt;
}

std::optional<RgbImage> ReadPng(const std::string& path, std::string& error)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        error = "cannot read " + path + ": " + png.message;
        png_image_free(&png);
        return std::nullopt;
    }
    // Set after the header is read, because that step fills in the file's own format; this asks
    // libpng to convert to 8-bit RGB.
    png.format = PNG_FORMAT_RGB;
    RgbImage image(static_cast<int>(png.width), static_cast<int>(png.height));
    if (png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) == 0) {
        error = "cannot decode " + path + ": " + png.message;
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

}  // namespace pistevo::test
