/*
 * Turns a grid of modules into a greyscale picture in a temporary directory, runs zbarimg on it
 * and hands back the text it prints. Half-block terminal output is first turned into such a grid,
 * so both forms of a code go through the same reader. The picture lasts only as long as one read.
 */
#include "QrReader.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "EmulatorProcess.h"

namespace emulator_test {

namespace {

const char* kZbarimg = "/usr/bin/zbarimg";

// Pixels per module in the picture handed to zbarimg.
constexpr int kPixels = 4;

// Each module becomes a square of 4 by 4 bytes, 0 for dark and 255 for light: 29 modules a side
// give 116 pixels.
void writePgm(const Modules& modules, const std::string& path) {
  const int rows = static_cast<int>(modules.size());
  const int columns = rows ? static_cast<int>(modules.front().size()) : 0;
  std::ofstream out(path, std::ios::binary);
  out << "P5\n" << columns * kPixels << ' ' << rows * kPixels << "\n255\n";
  for (const auto& row : modules)
    for (int repeat = 0; repeat < kPixels; ++repeat)
      for (bool dark : row) out << std::string(kPixels, dark ? '\0' : '\xff');
}

}  // namespace

bool qrReaderAvailable() { return ::access(kZbarimg, X_OK) == 0; }

std::string readQr(const Modules& modules) {
  TempDir dir;
  const std::string path = dir.path() + "/code.pgm";
  writePgm(modules, path);
  CommandResult r = runProgram({kZbarimg, "--quiet", "--raw", path});
  if (r.exitStatus != 0) return {};
  while (!r.out.empty() && r.out.back() == '\n') r.out.pop_back();
  return r.out;
}

Modules fromHalfBlocks(const std::string& lines) {
  Modules modules;
  std::istringstream in(lines);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<bool> top, bottom;
    for (std::size_t i = 0; i < line.size();) {
      if (line[i] == '\033') {  // CSI ... m
        const std::size_t end = line.find('m', i);
        // An escape with no closing m takes the rest of the line with it.
        i = end == std::string::npos ? line.size() : end + 1;
      } else if (line[i] == ' ') {
        top.push_back(false);
        bottom.push_back(false);
        ++i;
      } else {
        // U+2580 upper half, U+2584 lower half, U+2588 full block: E2 96 xx.
        const unsigned char last = i + 2 < line.size() ? static_cast<unsigned char>(line[i + 2]) : 0;
        // The third byte alone picks the halves: 0x80 darkens the top row, 0x84 the bottom, 0x88
        // both.
        top.push_back(last == 0x80 || last == 0x88);
        bottom.push_back(last == 0x84 || last == 0x88);
        i += 3;
      }
    }
    modules.push_back(top);
    modules.push_back(bottom);
  }
  return modules;
}

}  // namespace emulator_test
