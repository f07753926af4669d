#pragma once
// Reads a PNG that the emulator wrote, as 8-bit grey or RGB rows.

#include <cstdint>
#include <string>
#include <vector>

namespace emulator_test {

struct Picture {
  int width = 0;
  int height = 0;
  int channels = 0;  // 1 grey, 3 RGB
  std::vector<std::uint8_t> pixels;
};

// An empty picture when the file cannot be read.
Picture readPng(const std::string& path);

}  // namespace emulator_test
