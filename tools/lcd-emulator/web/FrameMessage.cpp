/*
 * Packs chosen rows of a screen into one message for the browser. The rows are first converted and
 * joined without gaps, then compressed straight into the message behind its short header. The
 * reader needs the header's runs to put the rows back in place, so both parts follow the same list
 * in the same order.
 */
#include "FrameMessage.h"

#include <zlib.h>

#include <algorithm>

namespace proto = lcd_protocol;
using proto::Device;

namespace {

int widthOf(Device d) { return d == Device::Mono ? proto::kMonoWidth : proto::kColorWidth; }
int heightOf(Device d) { return d == Device::Mono ? proto::kMonoHeight : proto::kColorHeight; }

// The runs' rows in the canvas's order of bytes.
std::vector<Bytef> canvasRows(Device d, std::span<const std::uint8_t> shown, const std::vector<proto::RowRun>& runs) {
  const int width = widthOf(d);
  const std::size_t rowBytes = proto::rowBytes(d);
  std::size_t pixels = 0;
  for (const proto::RowRun& run : runs) pixels += static_cast<std::size_t>(run.count) * width;
  // Sized exactly beforehand because the loops below write through a bare pointer: two colour rows
  // of 100 pixels take 600 bytes.
  std::vector<Bytef> out(d == Device::Mono ? pixels : pixels * 3);
  Bytef* to = out.data();
  for (const proto::RowRun& run : runs) {
    // Each run has to lie within the frame, first + count being at most the height.
    const std::uint8_t* src = shown.data() + run.first * rowBytes;
    const std::size_t n = static_cast<std::size_t>(run.count) * width;
    if (d == Device::Mono) {
      // The same threshold as the window's: 128 is dark, 129 is lit.
      for (std::size_t i = 0; i < n; ++i) *to++ = src[i] > 128 ? 1 : 0;
    } else {
      // Reverses blue, green, red to red, green, blue and drops the fourth byte.
      for (std::size_t i = 0; i < n; ++i, src += 4, to += 3) {
        to[0] = src[2];
        to[1] = src[1];
        to[2] = src[0];
      }
    }
  }
  return out;
}

}  // namespace

namespace frame_message {

QByteArray encode(Device d, std::span<const std::uint8_t> shown, const std::vector<proto::RowRun>& runs) {
  const std::vector<Bytef> rows = canvasRows(d, shown, runs);
  QByteArray out;
  out.append(static_cast<char>(proto::deviceIndex(d)));
  // The number of runs and each run's two values get one byte apiece, so none may exceed 255. Two
  // runs make a header of 2 + 4 = 6 bytes.
  out.append(static_cast<char>(runs.size()));
  for (const proto::RowRun& run : runs) {
    out.append(static_cast<char>(run.first));
    out.append(static_cast<char>(run.count));
  }
  const qsizetype headBytes = out.size();
  // Room for the worst case, since rows that do not shrink can come out slightly larger. compress2
  // takes this as the capacity and replaces it with the length really used, to which the message
  // is then cut.
  uLongf packed = compressBound(rows.size());
  out.resize(headBytes + static_cast<qsizetype>(packed));
  // The fastest level: frames come up to 33 times a second per screen, and
  // rows of text and flat colour shrink well even so.
  compress2(reinterpret_cast<Bytef*>(out.data() + headBytes), &packed, rows.data(), rows.size(), Z_BEST_SPEED);
  out.resize(headBytes + static_cast<qsizetype>(packed));
  return out;
}

QByteArray encodeWhole(Device d, std::span<const std::uint8_t> shown) {
  // A single run from row 0 over the full height, so a whole screen needs no format of its own.
  return encode(d, shown, {proto::RowRun{0, static_cast<std::uint16_t>(heightOf(d))}});
}

}  // namespace frame_message
