/*
 * Converts a null-terminated UTF-16 string to UTF-8 one character at a time: surrogate pairs are
 * joined, each character is encoded on its own, and it is appended only if it still fits the byte
 * limit. A null name gives an empty string.
 */
#include "services/virtual/Utf16Name.h"

namespace lcd_virtual {
namespace {

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool isHigh(char16_t u) { return u >= 0xD800 && u < 0xDC00; }
bool isLow(char16_t u) { return u >= 0xDC00 && u < 0xE000; }

}  // namespace

std::string utf16NameToUtf8(const char16_t* name, std::size_t maxBytes) {
  std::string out;
  if (!name) return out;
  for (const char16_t* p = name; *p;) {
    char32_t c = *p++;
    // Looking at *p is within bounds even after the last unit, because p then stands on the
    // terminator, which is no low surrogate. Example: D83D DE00 gives 10000 + (3D << 10) + 200 =
    // 1F600, encoded as F0 9F 98 80.
    if (isHigh(static_cast<char16_t>(c)) && isLow(*p))
      c = 0x10000 + ((c - 0xD800) << 10) + (*p++ - 0xDC00);
    else if (isHigh(static_cast<char16_t>(c)) || isLow(static_cast<char16_t>(c)))
      c = 0xFFFD;
    std::string piece;
    appendUtf8(piece, c);
    // Stops rather than skips, so the result is a prefix of the name: with maxBytes 4, characters
    // of 1, 2 and 3 bytes leave the first two.
    if (out.size() + piece.size() > maxBytes) break;
    out += piece;
  }
  return out;
}

}  // namespace lcd_virtual
