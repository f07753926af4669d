#include "QrCode.h"

#include <qrencode.h>

#include <memory>
#include <utility>

std::optional<QrCode> QrCode::encode(const std::string& text) {
  // Version 0: the smallest code that holds the text.
  std::unique_ptr<QRcode, void (*)(QRcode*)> code(QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M), QRcode_free);
  if (!code || code->width <= 0) return std::nullopt;
  const int size = code->width;
  std::vector<bool> modules(static_cast<std::size_t>(size) * size);
  // The lowest bit of each byte is the module's colour; the others say what
  // part of the code it belongs to.
  for (std::size_t i = 0; i < modules.size(); ++i) modules[i] = (code->data[i] & 1) != 0;
  return QrCode(size, std::move(modules));
}

bool QrCode::darkWithMargin(int x, int y) const {
  x -= kQuietZone;
  y -= kQuietZone;
  return x >= 0 && y >= 0 && x < size_ && y < size_ && dark(x, y);
}

std::string QrCode::halfBlocks(bool colours) const {
  const int side = size_ + 2 * kQuietZone;
  std::string out;
  for (int y = 0; y < side; y += 2) {
    if (colours) out += "\033[30;47m";
    for (int x = 0; x < side; ++x) {
      const bool top = darkWithMargin(x, y);
      const bool bottom = y + 1 < side && darkWithMargin(x, y + 1);
      out += top && bottom ? "\u2588" : top ? "\u2580" : bottom ? "\u2584" : " ";
    }
    if (colours) out += "\033[0m";
    out += '\n';
  }
  return out;
}
