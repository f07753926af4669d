#pragma once
// The binary message that carries a screen's pixels to the browser: which
// screen, which runs of rows, and those rows' pixels deflated (a zlib
// stream, which the browser's DecompressionStream("deflate") reads).
//
//   byte 0        0 for mono, 1 for color
//   byte 1        N, the number of runs of rows (at least 1)
//   N byte pairs  first row and row count of each run, top to bottom
//   the rest      zlib stream: the runs' rows one after the other, each
//                 pixel as the canvas gets it: mono 1 byte (1 lit, 0 dark),
//                 color 3 bytes (red, green, blue)
//
// A viewer's first message of each screen is the whole screen: one run of
// every row.

#include <QByteArray>

#include <cstdint>
#include <span>
#include <vector>

#include "services/protocol/Messages.h"
#include "services/protocol/ProtocolConstants.h"

namespace frame_message {

// `shown` is the device's frame in its own format (mono one byte a pixel,
// lit above 128; color BGRA).
QByteArray encode(lcd_protocol::Device device, std::span<const std::uint8_t> shown,
                  const std::vector<lcd_protocol::RowRun>& runs);
QByteArray encodeWhole(lcd_protocol::Device device, std::span<const std::uint8_t> shown);

}  // namespace frame_message
