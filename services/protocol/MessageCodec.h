#pragma once
// Encoding and decoding of each message body. Encoders append one whole
// message (header included) to a buffer; decoders take the body of a message
// whose header named that type and return nothing when the body's shape is
// wrong in any way (length, device, format word, limits).

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "services/protocol/Messages.h"

namespace lcd_protocol {

using Bytes = std::vector<std::uint8_t>;
using Body = std::span<const std::uint8_t>;

void encode(Bytes& out, const Hello& m);
void encode(Bytes& out, const Welcome& m);
void encode(Bytes& out, const Open& m);
void encode(Bytes& out, const OpenReply& m);
void encode(Bytes& out, const Close& m);
void encode(Bytes& out, const Arrival& m);
void encode(Bytes& out, const Removal& m);
void encode(Bytes& out, const Buttons& m);
void encode(Bytes& out, const OpenShared& m);
void encode(Bytes& out, const OpenSharedReply& m);
// The runs must have the shape ProtocolConstants.h gives them.
void encode(Bytes& out, const SharedRows& m);
void encode(Bytes& out, const Command& m);
void encode(Bytes& out, const CommandReply& m);

// Writes a whole frame message into out, replacing its contents. `bitmap` is a
// DeviceBitmap record (format word, then pixels) of exactly bitmapBytes(device)
// bytes. A buffer reused from frame to frame keeps its capacity, so a steady
// stream of frames allocates nothing.
void encodeFrame(Bytes& out, Device device, std::uint32_t priority, std::span<const std::uint8_t> bitmap);

// Writes a message that carries only the rows of `runs` of a frame into out,
// replacing its contents. `pixels` is the whole frame in the device's format,
// without the format word; the runs must have the shape ProtocolConstants.h
// gives them.
void encodeFrameRows(Bytes& out, Device device, std::uint32_t priority, std::span<const std::uint8_t> pixels,
                     std::span<const RowRun> runs);

// The body sizes of a whole frame and of a rows message, for choosing the
// smaller.
constexpr std::size_t frameBodyBytes(Device device) { return kFrameFixedBytes + bitmapBytes(device); }
std::size_t frameRowsBodyBytes(Device device, std::span<const RowRun> runs);
// Whether those runs go out as a rows message: a run of every row costs more
// than a whole frame, so the first frame after an open, all of whose rows are
// new, goes out whole.
inline bool rowsCostLess(Device device, std::span<const RowRun> runs) {
  return frameRowsBodyBytes(device, runs) < frameBodyBytes(device);
}

void appendHeader(Bytes& out, MessageType type, std::size_t bodyLength);

std::optional<Hello> decodeHello(Body body);
std::optional<Welcome> decodeWelcome(Body body);
std::optional<Open> decodeOpen(Body body);
std::optional<OpenReply> decodeOpenReply(Body body);
std::optional<Close> decodeClose(Body body);
std::optional<Arrival> decodeArrival(Body body);
std::optional<Removal> decodeRemoval(Body body);
std::optional<Buttons> decodeButtons(Body body);
std::optional<Frame> decodeFrame(Body body);
std::optional<FrameRows> decodeFrameRows(Body body);
std::optional<OpenShared> decodeOpenShared(Body body);
std::optional<OpenSharedReply> decodeOpenSharedReply(Body body);
std::optional<SharedRows> decodeSharedRows(Body body);
std::optional<Command> decodeCommand(Body body);
std::optional<CommandReply> decodeCommandReply(Body body);

}  // namespace lcd_protocol
