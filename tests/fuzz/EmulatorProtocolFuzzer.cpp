// Feeds arbitrary bytes to the emulator's side of the protocol, in pieces of
// the sizes the input itself chooses, as a hostile applet would send them.
// Whatever comes through must have the shape its type promises.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>

#include "services/protocol/EmulatorInbound.h"
#include "services/protocol/MessageCodec.h"

namespace proto = lcd_protocol;

namespace {

void check(const proto::ClientMessage& m) {
  if (auto* frame = std::get_if<proto::Frame>(&m)) {
    if (frame->pixels.size() != proto::pixelBytes(frame->device)) __builtin_trap();
  } else if (auto* hello = std::get_if<proto::Hello>(&m)) {
    if (hello->name.size() > proto::kMaxNameBytes || hello->version != proto::kVersion) __builtin_trap();
    // What was accepted encodes again to what decodes the same.
    proto::Bytes again;
    proto::encode(again, *hello);
    auto round = proto::decodeHello(std::span(again).subspan(proto::kHeaderSize));
    if (!round || round->name != hello->name || round->capabilities != hello->capabilities) __builtin_trap();
  } else if (auto* command = std::get_if<proto::Command>(&m)) {
    if (command->args.empty() || command->args.size() > proto::kMaxCommandArgs) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] * 64u;
  std::span<const std::uint8_t> rest(data + 1, size - 1);
  proto::EmulatorInbound inbound;
  while (!rest.empty() && !inbound.failed()) {
    const auto chunk = rest.first(std::min(piece, rest.size()));
    rest = rest.subspan(chunk.size());
    inbound.reader().feed(chunk);
    while (auto m = inbound.next()) check(*m);
  }
  return 0;
}
