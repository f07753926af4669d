#pragma once
// Constants of the protocol between liblcd-virtual.so and lcd-emulator.
//
// Every message is a frame: an 8-byte header (body length as a little-endian
// 32-bit word, message type as a 16-bit word, a 16-bit word that must be 0),
// then the body. Bodies are little-endian too. A body longer than kMaxBody, an
// unknown type, a body of the wrong shape or a message that the receiver's
// state does not allow ends the connection; nothing is ever resynchronised.

#include <cstddef>
#include <cstdint>

namespace lcd_protocol {

inline constexpr std::uint32_t kMagic = 0x4544434Cu;  // "LCDE" on the wire
inline constexpr std::uint16_t kVersion = 2;
inline constexpr std::size_t kHeaderSize = 8;

inline constexpr int kMonoWidth = 160;
inline constexpr int kMonoHeight = 43;
inline constexpr int kColorWidth = 320;
inline constexpr int kColorHeight = 240;
inline constexpr std::size_t kMonoPixelBytes = kMonoWidth * kMonoHeight;
inline constexpr std::size_t kColorPixelBytes = kColorWidth * kColorHeight * 4;
inline constexpr std::uint32_t kBitmapFormatMono = 1;
inline constexpr std::uint32_t kBitmapFormatColor = 3;

// A whole frame (Frame): device and priority (32 bits each), then the
// DeviceBitmap record, its format word first. The largest legal body is a
// colour frame. Commands and names stay far below it.
inline constexpr std::size_t kFrameFixedBytes = 8;
inline constexpr std::size_t kMaxBody = kFrameFixedBytes + 4 + kColorPixelBytes;

// The rows of a frame that changed (FrameRows): device, priority and the
// number of runs (32 bits each), then each run: its first row and its row
// count (16 bits each), then the pixels of those rows, whole rows in the
// device's own format (the one a whole frame's format word names). Runs
// ascend and do not overlap (adjacent runs are allowed), each has at least one
// row and lies within the screen, and a message holds at least one run and
// no more runs than the screen has rows. The rows replace those of the frame
// the device's open last received; the others stay. A rows message goes out
// only when its body is smaller than a whole frame's, so kMaxBody bounds it.
inline constexpr std::size_t kFrameRowsFixedBytes = 12;
inline constexpr std::size_t kRowRunHeaderBytes = 4;
inline constexpr std::size_t kMaxNameBytes = 512;
inline constexpr std::size_t kMaxCommandArgs = 8;
inline constexpr std::size_t kMaxArgBytes = 4096;

enum class MessageType : std::uint16_t {
  Hello = 1,          // client -> emulator: magic, version, role, capabilities, name
  Welcome = 2,        // emulator -> client: version, client id
  Open = 3,           // applet -> emulator: device
  OpenReply = 4,      // emulator -> applet: device, status
  Close = 5,          // applet -> emulator: device
  Frame = 6,          // applet -> emulator: device, priority, bitmap
  Arrival = 7,        // emulator -> applet: device
  Removal = 8,        // emulator -> applet: device
  Buttons = 9,        // emulator -> applet: device, soft-button word
  Command = 10,       // control -> emulator: arguments
  CommandReply = 11,  // emulator -> control: status, text
  FrameRows = 12,     // applet -> emulator: device, priority, runs of changed rows
};

// Device kinds carry the values of the service's device types.
enum class Device : std::uint32_t { Mono = 1, Color = 2 };

enum class Role : std::uint16_t { Applet = 1, Control = 2 };

inline constexpr bool isDevice(std::uint32_t value) { return value == 1 || value == 2; }
inline constexpr int deviceIndex(Device d) { return d == Device::Mono ? 0 : 1; }
inline constexpr std::size_t pixelBytes(Device d) { return d == Device::Mono ? kMonoPixelBytes : kColorPixelBytes; }
inline constexpr std::uint32_t bitmapFormat(Device d) {
  return d == Device::Mono ? kBitmapFormatMono : kBitmapFormatColor;
}
inline constexpr int rowCount(Device d) { return d == Device::Mono ? kMonoHeight : kColorHeight; }
inline constexpr std::size_t rowBytes(Device d) { return pixelBytes(d) / static_cast<std::size_t>(rowCount(d)); }
// Size of a DeviceBitmap record of that device: the format word, then the pixels.
inline constexpr std::size_t bitmapBytes(Device d) { return 4 + pixelBytes(d); }

}  // namespace lcd_protocol
