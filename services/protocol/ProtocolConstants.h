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

// Features. Version 2 stays the only version: a client offers features in
// its hello's capabilities word, above the low 16 bits that carry the
// applet's device capabilities, and the emulator answers in its welcome's
// features word with the offered ones it takes, never one not offered. A peer
// without features neither offers nor takes any (an emulator without them
// ignores the offer and answers 0), so the two speak as before; a message of
// a feature that was not taken ends the connection like any other.
inline constexpr std::uint32_t kDeviceCapabilityMask = 0xFFFFu;
inline constexpr std::uint32_t kOfferSharedFrames = 1u << 16;
inline constexpr std::uint16_t kFeatureSharedFrames = 0x1;

// Shared frame memory (feature kFeatureSharedFrames). The library may open a
// device with OpenShared instead of Open: the message carries a memfd
// (SCM_RIGHTS, on the message's own bytes), sealed against shrinking,
// growing and further seals, of at least sharedMemoryBytes(device) bytes. The
// emulator answers OpenSharedReply: the open's status as OpenReply gives it,
// and whether it took the memory; a memory it refuses (no descriptor, not a
// memfd, unsealed, too small, not mappable) it says on stderr, and the open
// goes on without it, its frames coming inline.
//
// The memory: a head of kSharedHeadBytes whose first 32-bit word counts the
// SharedRows messages of this open whose rows the emulator has copied (it
// alone writes the word, after each copy, with release order), then
// kSharedSlots slots at kSharedHeadBytes + slot * sharedSlotStride(device),
// each a frame in the device's own format (no format word). SharedRows
// (device, priority, slot and the number of runs, 32 bits each, then the runs
// as FrameRows has them, without pixels) says that the runs' rows of the
// frame are in that slot; runs follow FrameRows' rules, and a message whose
// runs cover every row is a whole frame. The library writes a slot only once
// the count has reached the last message that named it, so that the bytes
// the emulator copies are those written for the message; with neither slot
// free it sends the frame inline. Sizes, offsets and counts come from the
// device and the message, never from the memory.
inline constexpr std::size_t kSharedHeadBytes = 64;
inline constexpr std::uint32_t kSharedSlots = 2;
inline constexpr std::size_t kSharedRowsFixedBytes = 16;
inline constexpr std::size_t kMaxNameBytes = 512;
inline constexpr std::size_t kMaxCommandArgs = 8;
inline constexpr std::size_t kMaxArgBytes = 4096;

enum class MessageType : std::uint16_t {
  Hello = 1,             // client -> emulator: magic, version, role, capabilities, name
  Welcome = 2,           // emulator -> client: version, client id
  Open = 3,              // applet -> emulator: device
  OpenReply = 4,         // emulator -> applet: device, status
  Close = 5,             // applet -> emulator: device
  Frame = 6,             // applet -> emulator: device, priority, bitmap
  Arrival = 7,           // emulator -> applet: device
  Removal = 8,           // emulator -> applet: device
  Buttons = 9,           // emulator -> applet: device, soft-button word
  Command = 10,          // control -> emulator: arguments
  CommandReply = 11,     // emulator -> control: status, text
  FrameRows = 12,        // applet -> emulator: device, priority, runs of changed rows
  OpenShared = 13,       // applet -> emulator: device, and the frame memory's descriptor
  OpenSharedReply = 14,  // emulator -> applet: device, status, whether the memory is taken
  SharedRows = 15,       // applet -> emulator: device, priority, slot, runs of rows in the slot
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
// A shared slot holds a frame's pixels, rounded up to whole cache lines.
inline constexpr std::size_t sharedSlotStride(Device d) { return (pixelBytes(d) + 63) / 64 * 64; }
inline constexpr std::size_t sharedMemoryBytes(Device d) {
  return kSharedHeadBytes + kSharedSlots * sharedSlotStride(d);
}

}  // namespace lcd_protocol
