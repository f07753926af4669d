#pragma once
// A QR code of a text (libqrencode, error correction level M), as its
// square of modules, and drawn for a terminal: two rows of modules to a line
// of UTF-8 half blocks, dark modules as ink, inside the quiet zone that
// readers need around it.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QrCode {
public:
  // Light modules around the code on every side.
  static constexpr int kQuietZone = 4;

  // Nothing where the text is too long for any code, or libqrencode fails.
  static std::optional<QrCode> encode(const std::string& text);

  // Modules per side, the quiet zone not counted.
  int size() const { return size_; }
  bool dark(int x, int y) const { return modules_[static_cast<std::size_t>(y) * size_ + x]; }
  // Lines of half blocks, each ended by '\n', the quiet zone included.
  // `colours` sets black ink on white for each line (ANSI escapes), so that
  // the code reads the right way round on a dark terminal as well.
  std::string halfBlocks(bool colours) const;

private:
  QrCode(int size, std::vector<bool> modules) : size_(size), modules_(std::move(modules)) {}
  // Dark, counting from the quiet zone's corner; the quiet zone is light.
  bool darkWithMargin(int x, int y) const;

  int size_;
  std::vector<bool> modules_;
};
