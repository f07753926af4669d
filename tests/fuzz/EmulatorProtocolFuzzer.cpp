// Feeds arbitrary bytes to the emulator's side of the protocol, in pieces of
// the sizes the input itself chooses, as a hostile applet would send them;
// where the input's first byte is odd, the emulator takes shared frames after
// the hello. Whatever comes through must have the shape its type promises.

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "services/protocol/EmulatorInbound.h"
#include "services/protocol/MessageCodec.h"

namespace proto = lcd_protocol;

namespace {

// Accepted runs lie on the screen in ascending order, each with its rows'
// pixels, and encode again to the same body.
void checkRows(const proto::FrameRows& rows)
{
    const int height = proto::rowCount(rows.device);
    if (rows.runs.empty() || rows.runs.size() > static_cast<std::size_t>(height))
        __builtin_trap();
    proto::Bytes frame(proto::pixelBytes(rows.device));
    std::vector<proto::RowRun> runs;
    int next = 0;
    for (const auto& run : rows.runs) {
        if (run.rows.count == 0 || run.rows.first < next || run.rows.first + run.rows.count > height)
            __builtin_trap();
        if (run.pixels.size() != run.rows.count * proto::rowBytes(rows.device))
            __builtin_trap();
        next = run.rows.first + run.rows.count;
        std::copy(run.pixels.begin(), run.pixels.end(), frame.begin() + run.rows.first * proto::rowBytes(rows.device));
        runs.push_back(run.rows);
    }
    proto::Bytes again;
    proto::encodeFrameRows(again, rows.device, rows.priority, frame, runs);
    auto round = proto::decodeFrameRows(std::span(again).subspan(proto::kHeaderSize));
    if (!round || round->runs.size() != rows.runs.size() || round->priority != rows.priority)
        __builtin_trap();
    for (std::size_t i = 0; i < runs.size(); ++i)
        if (!std::equal(round->runs[i].pixels.begin(), round->runs[i].pixels.end(), rows.runs[i].pixels.begin()))
            __builtin_trap();
}

// Accepted shared rows name a slot of the memory and runs on the screen, and
// decode the same once encoded again.
void checkSharedRows(const proto::SharedRows& rows)
{
    const int height = proto::rowCount(rows.device);
    if (rows.slot >= proto::kSharedSlots || rows.runs.empty() || rows.runs.size() > static_cast<std::size_t>(height))
        __builtin_trap();
    int next = 0;
    for (const auto& run : rows.runs) {
        if (run.count == 0 || run.first < next || run.first + run.count > height)
            __builtin_trap();
        next = run.first + run.count;
    }
    proto::Bytes again;
    proto::encode(again, rows);
    auto round = proto::decodeSharedRows(std::span(again).subspan(proto::kHeaderSize));
    if (!round || round->slot != rows.slot || round->priority != rows.priority ||
        round->runs.size() != rows.runs.size())
        __builtin_trap();
    for (std::size_t i = 0; i < rows.runs.size(); ++i)
        if (round->runs[i].first != rows.runs[i].first || round->runs[i].count != rows.runs[i].count)
            __builtin_trap();
}

void check(const proto::ClientMessage& m)
{
    if (auto* frame = std::get_if<proto::Frame>(&m)) {
        if (frame->pixels.size() != proto::pixelBytes(frame->device))
            __builtin_trap();
    } else if (auto* hello = std::get_if<proto::Hello>(&m)) {
        if (hello->name.size() > proto::kMaxNameBytes || hello->version != proto::kVersion)
            __builtin_trap();
        // What was accepted encodes again to what decodes the same.
        proto::Bytes again;
        proto::encode(again, *hello);
        auto round = proto::decodeHello(std::span(again).subspan(proto::kHeaderSize));
        if (!round || round->name != hello->name || round->capabilities != hello->capabilities)
            __builtin_trap();
    } else if (auto* rows = std::get_if<proto::FrameRows>(&m)) {
        checkRows(*rows);
    } else if (auto* shared = std::get_if<proto::SharedRows>(&m)) {
        checkSharedRows(*shared);
    } else if (auto* command = std::get_if<proto::Command>(&m)) {
        if (command->args.empty() || command->args.size() > proto::kMaxCommandArgs)
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t piece = 1 + data[0] * 64u;
    const bool shared = (data[0] & 1) != 0;
    std::span<const std::uint8_t> rest(data + 1, size - 1);
    proto::EmulatorInbound inbound;
    while (!rest.empty() && !inbound.failed()) {
        const auto chunk = rest.first(std::min(piece, rest.size()));
        rest = rest.subspan(chunk.size());
        inbound.reader().feed(chunk);
        while (auto m = inbound.next()) {
            if (shared && std::holds_alternative<proto::Hello>(*m))
                inbound.allowSharedFrames();
            check(*m);
        }
    }
    return 0;
}
