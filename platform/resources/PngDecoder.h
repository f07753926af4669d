#pragma once
// PNG files decoded with libpng to 8-bit BGRA, exactly the stored values: no
// gamma or colour-profile handling, whatever chunks the file carries.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace resources {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, not premultiplied, top row first
};

class PngDecoder {
public:
    // Pictures beyond this many pixels a side are refused, so that a hostile
    // header cannot make us allocate without bound.
    static constexpr uint32_t maxSide = 8192;

    // False with a message in `error` when the bytes are not a PNG that decodes.
    static bool Decode(const uint8_t* data, size_t size, DecodedImage& image, std::string& error);
};

}  // namespace resources
