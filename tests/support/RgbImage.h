#pragma once
// An 8-bit RGB picture for the tests: what a surface or DIB shows, read from and
// written to PNG files with libpng.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pistevo::test {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // rows top to bottom, 3 bytes per pixel

    RgbImage() = default;
    RgbImage(int w, int h) : width(w), height(h), rgb(static_cast<size_t>(w) * h * 3, 0) {}

    uint32_t At(int x, int y) const;  // 0xRRGGBB
    void Set(int x, int y, uint32_t rgbValue);
    bool operator==(const RgbImage&) const = default;
};

// Writes an 8-bit RGB PNG; on failure the result says why.
std::optional<std::string> WritePng(const std::string& path, const RgbImage& image);

// Reads a PNG as 8-bit RGB; on failure `error` says why.
// on failure `error` says why.
std::optional<RgbImage> ReadPng(const std::string& path, std::string& error);

}  // namespace pistevo::test
