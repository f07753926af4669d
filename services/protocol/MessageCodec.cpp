/*
 * Turns message structs into their little-endian wire form and back. Each encoder writes a header
 * of body length, type and a zero word, followed by the body; the small messages get their length
 * filled in by a Builder at the end, while the two pixel messages compute it first and write into
 * a cleared buffer. The decoders see only the body, read its fields in the order the encoder wrote
 * them, and reject it unless it is used up exactly. Field order and widths are therefore shared
 * between each encoder and its decoder, and must change together.
 */
#include "services/protocol/MessageCodec.h"

#include <cassert>

#include <cstring>
#include "base/Check.h"

#include "services/protocol/ByteReader.h"
#include "services/protocol/ByteWriter.h"

namespace lcd_protocol {
namespace {

// Appends a header with a placeholder length; finish() writes the real length
// once the body is in place.
class Builder {
public:
  // start_ marks where this message begins, so it can follow others already in the buffer. It is
  // an index and not a pointer because the buffer may move as the body grows.
  Builder(Bytes& out, MessageType type) : out_(out), start_(out.size()), writer_(out) {
    writer_.u32(0);
    writer_.u16(static_cast<std::uint16_t>(type));
    writer_.u16(0);
  }
  // The length is written here, so the message is complete only once the Builder has gone out of
  // scope. A 12-byte body after the 8-byte header gives 20 - 8 = 12, stored as 0c 00 00 00.
  ~Builder() {
    const std::size_t length = out_.size() - start_ - kHeaderSize;
    assert(length <= kMaxBody);
    for (int i = 0; i < 4; ++i) out_[start_ + i] = static_cast<std::uint8_t>(length >> (8 * i));
  }
  ByteWriter& operator*() { return writer_; }
  ByteWriter* operator->() { return &writer_; }

private:
  Bytes& out_;
  std::size_t start_;
  ByteWriter writer_;
};

// Reads `count` runs that ascend without overlapping, each of at least one
// row and on the screen, handing each to `take`; false at the first that
// breaks those rules. A short body reads as a run of no rows.
template <typename Take>
bool readRuns(ByteReader& r, Device device, std::uint32_t count, Take take) {
  const int rows = rowCount(device);
  // The count is bounded before the loop. As each run needs a row of its own, there can't be more
  // runs than rows.
  if (count == 0 || count > static_cast<std::uint32_t>(rows)) return false;
  int next = 0;  // the first row that the next run may start at
  for (std::uint32_t i = 0; i < count; ++i) {
    // Braces evaluate their items from left to right, so the first row is read before the count.
    // Parentheses would not promise that order.
    const RowRun run{r.u16(), r.u16()};
    // After a run with first 0 and count 4, next is 4: a run starting at 4 passes, since touching
    // runs are allowed, and one starting at 3 overlaps and fails.
    if (run.count == 0 || run.first < next || run.first + run.count > rows) return false;
    // Runs are handed on before later ones are checked, so after a false return the caller has to
    // drop what it collected.
    take(run);
    next = run.first + run.count;
  }
  return true;
}

// The number is checked before the cast, so no Device value outside the known ones reaches the
// size functions.
std::optional<Device> readDevice(ByteReader& r) {
  const std::uint32_t value = r.u32();
  if (!isDevice(value)) return std::nullopt;
  return static_cast<Device>(value);
}

// For messages whose whole body is one device word; T must be constructible from a Device alone.
// Bytes left after the word make the body invalid.
template <typename T>
std::optional<T> decodeDeviceOnly(Body body) {
  ByteReader r(body);
  auto device = readDevice(r);
  if (!device || !r.complete()) return std::nullopt;
  return T{*device};
}

void encodeDeviceOnly(Bytes& out, MessageType type, Device device) {
  Builder b(out, type);
  b->u32(static_cast<std::uint32_t>(device));
}

}  // namespace

// For callers that append the body themselves. They must know its exact length beforehand, as
// nothing corrects it later.
void appendHeader(Bytes& out, MessageType type, std::size_t bodyLength) {
  assert(bodyLength <= kMaxBody);
  ByteWriter w(out);
  w.u32(static_cast<std::uint32_t>(bodyLength));
  w.u16(static_cast<std::uint16_t>(type));
  w.u16(0);
}

// The name comes last, with its length before it, so the fields in front of it keep fixed offsets.
void encode(Bytes& out, const Hello& m) {
  assert(m.name.size() <= kMaxNameBytes);
  Builder b(out, MessageType::Hello);
  b->u32(kMagic);
  b->u16(m.version);
  b->u16(static_cast<std::uint16_t>(m.role));
  b->u32(m.capabilities);
  b->u16(static_cast<std::uint16_t>(m.name.size()));
  b->text(m.name);
}

void encode(Bytes& out, const Welcome& m) {
  Builder b(out, MessageType::Welcome);
  b->u16(m.version);
  b->u16(m.features);
  b->u32(m.clientId);
}

void encode(Bytes& out, const OpenShared& m) { encodeDeviceOnly(out, MessageType::OpenShared, m.device); }

void encode(Bytes& out, const OpenSharedReply& m) {
  Builder b(out, MessageType::OpenSharedReply);
  b->u32(static_cast<std::uint32_t>(m.device));
  b->u32(m.status);
  // The flag takes a full word, and the decoder accepts no value but 0 or 1.
  b->u32(m.shared ? 1 : 0);
}

void encode(Bytes& out, const SharedRows& m) {
  // Checked before the Builder exists, so a bad message stops before any byte is appended. That
  // the runs ascend is left to the caller; readRuns on the receiving side insists on it.
  PISTEVO_CHECK(!m.runs.empty() && m.runs.size() <= std::size_t(rowCount(m.device)) && m.slot < kSharedSlots);
  Builder b(out, MessageType::SharedRows);
  b->u32(static_cast<std::uint32_t>(m.device));
  b->u32(m.priority);
  b->u32(m.slot);
  b->u32(static_cast<std::uint32_t>(m.runs.size()));
  // Only the run heads travel here. The pixels themselves lie in the named slot of the shared
  // memory.
  for (const RowRun& run : m.runs) {
    PISTEVO_CHECK(run.count > 0 && run.first + run.count <= rowCount(m.device));
    b->u16(run.first);
    b->u16(run.count);
  }
}

void encode(Bytes& out, const Open& m) { encodeDeviceOnly(out, MessageType::Open, m.device); }
void encode(Bytes& out, const Close& m) { encodeDeviceOnly(out, MessageType::Close, m.device); }
void encode(Bytes& out, const Arrival& m) { encodeDeviceOnly(out, MessageType::Arrival, m.device); }
void encode(Bytes& out, const Removal& m) { encodeDeviceOnly(out, MessageType::Removal, m.device); }

void encode(Bytes& out, const OpenReply& m) {
  Builder b(out, MessageType::OpenReply);
  b->u32(static_cast<std::uint32_t>(m.device));
  b->u32(m.status);
}

void encode(Bytes& out, const Buttons& m) {
  Builder b(out, MessageType::Buttons);
  b->u32(static_cast<std::uint32_t>(m.device));
  b->u32(m.word);
}

void encode(Bytes& out, const Command& m) {
  assert(m.args.size() <= kMaxCommandArgs);
  Builder b(out, MessageType::Command);
  b->u16(static_cast<std::uint16_t>(m.args.size()));
  // Each argument carries its own length, so spaces and empty arguments need no quoting.
  for (const auto& arg : m.args) {
    assert(arg.size() <= kMaxArgBytes);
    b->u16(static_cast<std::uint16_t>(arg.size()));
    b->text(arg);
  }
}

void encode(Bytes& out, const CommandReply& m) {
  Builder b(out, MessageType::CommandReply);
  b->u32(m.status);
  // The length has 32 bits here, unlike the 16 of names and arguments, because a reply may be
  // longer than 65535 bytes.
  b->u32(static_cast<std::uint32_t>(m.text.size()));
  b->text(m.text);
}

void encodeFrame(Bytes& out, Device device, std::uint32_t priority, std::span<const std::uint8_t> bitmap) {
  PISTEVO_CHECK(bitmap.size() == bitmapBytes(device));
  // `bitmap` already begins with the format word, so the fixed part adds just the device and the
  // priority.
  const std::size_t body = kFrameFixedBytes + bitmap.size();
  // Appended, not resized and then overwritten: the pixels are written once,
  // with no zero-fill before them.
  out.clear();
  out.reserve(kHeaderSize + body);
  auto put32 = [&out](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  put32(static_cast<std::uint32_t>(body));
  put32(static_cast<std::uint32_t>(MessageType::Frame));  // type, then the zero word
  put32(static_cast<std::uint32_t>(device));
  put32(priority);
  out.insert(out.end(), bitmap.begin(), bitmap.end());
}

// Adds the fixed part, one head per run and the pixels of all the rows. Runs of 4 and 2 rows cost
// the fixed part, 2 run heads and 6 rows of pixels. FramePieces takes its length field from here
// too, so the two ways of sending agree.
std::size_t frameRowsBodyBytes(Device device, std::span<const RowRun> runs) {
  std::size_t rows = 0;
  for (const RowRun& run : runs) rows += run.count;
  return kFrameRowsFixedBytes + runs.size() * kRowRunHeaderBytes + rows * rowBytes(device);
}

void encodeFrameRows(Bytes& out, Device device, std::uint32_t priority, std::span<const std::uint8_t> pixels,
                     std::span<const RowRun> runs) {
  PISTEVO_CHECK(pixels.size() == pixelBytes(device) && !runs.empty());
  const std::size_t body = frameRowsBodyBytes(device, runs);
  const std::size_t row = rowBytes(device);
  out.clear();
  // With the exact size reserved, the appends below never move the buffer, and a reused one that
  // is large enough is not reallocated.
  out.reserve(kHeaderSize + body);
  ByteWriter w(out);
  w.u32(static_cast<std::uint32_t>(body));
  w.u16(static_cast<std::uint16_t>(MessageType::FrameRows));
  w.u16(0);
  w.u32(static_cast<std::uint32_t>(device));
  w.u32(priority);
  w.u32(static_cast<std::uint32_t>(runs.size()));
  for (const RowRun& run : runs) {
    PISTEVO_CHECK(run.count > 0 && run.first + run.count <= rowCount(device));
    w.u16(run.first);
    w.u16(run.count);
    // Each run's pixels directly follow its head, which lets the decoder read both in a single
    // pass.
    w.bytes(pixels.subspan(run.first * row, run.count * row));
  }
  // Ties the length announced in the header to what was written; a mismatch would make the
  // receiver misread where the next message starts.
  assert(out.size() == kHeaderSize + body);
}

std::optional<Hello> decodeHello(Body body) {
  ByteReader r(body);
  Hello m;
  const std::uint32_t magic = r.u32();
  m.version = r.u16();
  const std::uint16_t role = r.u16();
  m.capabilities = r.u32();
  const std::uint16_t nameLength = r.u16();
  // The limit is applied before the name is read, so an oversized length is refused without
  // building a string from it.
  if (nameLength > kMaxNameBytes) return std::nullopt;
  m.name = r.string(nameLength);
  // The version is passed on without being judged; a caller that cares has to compare it.
  if (!r.complete() || magic != kMagic) return std::nullopt;
  // The role is compared as a plain number first, so the cast below yields one of the two known
  // roles.
  if (role != static_cast<std::uint16_t>(Role::Applet) && role != static_cast<std::uint16_t>(Role::Control))
    return std::nullopt;
  m.role = static_cast<Role>(role);
  return m;
}

std::optional<Welcome> decodeWelcome(Body body) {
  ByteReader r(body);
  Welcome m;
  m.version = r.u16();
  m.features = r.u16();
  m.clientId = r.u32();
  if (!r.complete()) return std::nullopt;
  return m;
}

std::optional<OpenShared> decodeOpenShared(Body body) { return decodeDeviceOnly<OpenShared>(body); }

std::optional<OpenSharedReply> decodeOpenSharedReply(Body body) {
  ByteReader r(body);
  // The device is tested only at the end: the later fields have fixed widths, so they can be read
  // whatever it is.
  auto device = readDevice(r);
  const std::uint32_t status = r.u32();
  const std::uint32_t shared = r.u32();
  if (!device || !r.complete() || shared > 1) return std::nullopt;
  return OpenSharedReply{*device, status, shared == 1};
}

std::optional<SharedRows> decodeSharedRows(Body body) {
  ByteReader r(body);
  auto device = readDevice(r);
  // Here the device has to be known at once, because the row limit for the runs depends on it.
  if (!device) return std::nullopt;
  SharedRows m;
  m.device = *device;
  m.priority = r.u32();
  m.slot = r.u32();
  const std::uint32_t count = r.u32();
  if (m.slot >= kSharedSlots) return std::nullopt;
  // Space is reserved only for a plausible count. A body that claims four billion runs reserves
  // nothing, and readRuns then refuses it.
  if (count <= static_cast<std::uint32_t>(rowCount(*device))) m.runs.reserve(count);
  // The order matters: whether the body is used up can be asked only after readRuns has consumed
  // the runs.
  if (!readRuns(r, *device, count, [&m](RowRun run) { m.runs.push_back(run); }) || !r.complete()) return std::nullopt;
  return m;
}

std::optional<Open> decodeOpen(Body body) { return decodeDeviceOnly<Open>(body); }
std::optional<Close> decodeClose(Body body) { return decodeDeviceOnly<Close>(body); }
std::optional<Arrival> decodeArrival(Body body) { return decodeDeviceOnly<Arrival>(body); }
std::optional<Removal> decodeRemoval(Body body) { return decodeDeviceOnly<Removal>(body); }

std::optional<OpenReply> decodeOpenReply(Body body) {
  ByteReader r(body);
  auto device = readDevice(r);
  const std::uint32_t status = r.u32();
  if (!device || !r.complete()) return std::nullopt;
  return OpenReply{*device, status};
}

std::optional<Buttons> decodeButtons(Body body) {
  ByteReader r(body);
  auto device = readDevice(r);
  const std::uint32_t word = r.u32();
  if (!device || !r.complete()) return std::nullopt;
  return Buttons{*device, word};
}

std::optional<Frame> decodeFrame(Body body) {
  ByteReader r(body);
  auto device = readDevice(r);
  // The device decides how many pixel bytes follow, so without a valid one there is nothing to
  // measure the body against.
  if (!device) return std::nullopt;
  Frame m;
  m.device = *device;
  m.priority = r.u32();
  const std::uint32_t format = r.u32();
  m.pixels = r.bytes(pixelBytes(*device));
  // The format must be the one belonging to this device; pixels of the right length under another
  // format word are refused.
  if (!r.complete() || format != bitmapFormat(*device)) return std::nullopt;
  return m;
}

std::optional<FrameRows> decodeFrameRows(Body body) {
  ByteReader r(body);
  auto device = readDevice(r);
  if (!device) return std::nullopt;
  FrameRows m;
  m.device = *device;
  m.priority = r.u32();
  const std::uint32_t count = r.u32();
  if (count <= static_cast<std::uint32_t>(rowCount(*device))) m.runs.reserve(count);
  const std::size_t row = rowBytes(*device);
  if (!readRuns(r, *device, count,
                [&](RowRun run) {
                  // This reads from the same reader between two run heads, so it must take exactly
                  // the run's pixels or the next head would be read from the wrong place. The run
                  // has passed its checks by now, so the amount is at most one screen.
                  m.runs.push_back({run, r.bytes(run.count * row)});
                }) ||
      !r.complete())
    return std::nullopt;
  return m;
}

std::optional<Command> decodeCommand(Body body) {
  ByteReader r(body);
  const std::uint16_t count = r.u16();
  // A command needs at least one argument, so accepted ones have a non-empty args.
  if (count == 0 || count > kMaxCommandArgs) return std::nullopt;
  Command m;
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::uint16_t length = r.u16();
    // A bad length ends decoding at once, and the arguments gathered so far are dropped with m.
    if (length > kMaxArgBytes) return std::nullopt;
    m.args.push_back(r.string(length));
  }
  if (!r.complete()) return std::nullopt;
  return m;
}

std::optional<CommandReply> decodeCommandReply(Body body) {
  ByteReader r(body);
  CommandReply m;
  m.status = r.u32();
  const std::uint32_t length = r.u32();
  // No text can be longer than the largest body, so such a length is refused before the read.
  if (length > kMaxBody) return std::nullopt;
  m.text = r.string(length);
  if (!r.complete()) return std::nullopt;
  return m;
}

}  // namespace lcd_protocol
