// A frame message written from its pieces is byte for byte the message the
// encoder writes, whole or rows, and the part a socket did not take is the
// rest of those bytes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/protocol/FramePieces.h"

using namespace lcd_protocol;

namespace {

// Strings the pieces together in order, which is what writev would put on the socket.
Bytes joined(const FramePieces& p) {
  Bytes out;
  for (const iovec& piece : p.pieces()) {
    const auto* bytes = static_cast<const std::uint8_t*>(piece.iov_base);
    out.insert(out.end(), bytes, bytes + piece.iov_len);
  }
  return out;
}

Bytes record(Device d) {
  Bytes b(bitmapBytes(d));
  // The i / 1000 term shifts the pattern so that it does not simply repeat every 256 bytes: byte
  // 744 is 88, byte 1000 is 89. The first four bytes are then overwritten with the format word.
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 7 + i / 1000);
  b[0] = static_cast<std::uint8_t>(bitmapFormat(d));
  b[1] = b[2] = b[3] = 0;
  return b;
}

struct Case {
  const char* what;
  Device device;
  std::vector<RowRun> runs;  // none: a whole frame
};

TEST(FramePieces, PiecesAreTheEncodedMessageAndTheRestIsItsTail) {
  const Case cases[] = {
      {"whole mono", Device::Mono, {}},
      {"whole colour", Device::Color, {}},
      {"one row", Device::Mono, {{0, 1}}},
      {"three bands", Device::Color, {{3, 5}, {100, 20}, {239, 1}}},
      {"adjacent runs", Device::Color, {{10, 2}, {12, 3}}},
      {"every row as a run", Device::Mono,
       [] {
         std::vector<RowRun> runs;
         for (int r = 0; r < kMonoHeight; ++r) runs.push_back({static_cast<std::uint16_t>(r), 1});
         return runs;
       }()},
  };
  // A short message follows a long one in the table, so pieces left over from the earlier case
  // would show as a wrong size.
  FramePieces pieces;  // reused, as a sender does
  for (const Case& c : cases) {
    const Bytes bitmap = record(c.device);
    Bytes expected;
    if (c.runs.empty()) {
      encodeFrame(expected, c.device, 77, bitmap);
      pieces.whole(c.device, 77, bitmap);
    } else {
      // A rows message takes pixels alone, so the four-byte format word at the head of the bitmap
      // is skipped.
      const std::span<const std::uint8_t> pixels = std::span(bitmap).subspan(4);
      encodeFrameRows(expected, c.device, 77, pixels, c.runs);
      pieces.rows(c.device, 77, pixels, c.runs);
    }
    EXPECT_EQ(pieces.size(), expected.size()) << c.what;
    EXPECT_TRUE(joined(pieces) == expected) << c.what;
    // A whole frame has 20 bytes before its pixels, a rows message 24 before its first run's, so
    // 19 and 24 cut beside those joins; the full size must leave an empty rest.
    for (std::size_t offset : {std::size_t{0}, std::size_t{1}, std::size_t{19}, std::size_t{24}, expected.size() / 2,
                               expected.size() - 1, expected.size()}) {
      Bytes rest;
      pieces.copyFrom(offset, rest);
      EXPECT_TRUE(rest == Bytes(expected.begin() + static_cast<long>(offset), expected.end()))
          << c.what << ", from " << offset;
    }
  }
}

}  // namespace
