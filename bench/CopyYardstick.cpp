/*
 * Times a plain memcpy between two buffers cut from one block at a fixed distance modulo 4096, and
 * reports that distance with the figure.
 */
#include "bench/CopyYardstick.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr size_t Page = 4096;
constexpr size_t Apart = 2048;

size_t RoundUp(size_t bytes)
{
    // 6880 bytes become 8192.
    return (bytes + Page - 1) / Page * Page;
}

}  // namespace

void CopyYardstick::Free::operator()(uint8_t* memory) const
{
    std::free(memory);
}

CopyYardstick::CopyYardstick(size_t bytes) : bytes(bytes)
{
    const size_t span = RoundUp(bytes);
    // aligned_alloc wants a multiple of the alignment; the extra page makes room for Apart.
    block.reset(static_cast<uint8_t*>(std::aligned_alloc(Page, 2 * span + Page)));
    source = block.get();
    // span is a multiple of 4096, so only Apart counts in the distance.
    destination = block.get() + span + Apart;
    std::memset(source, 0x5A, bytes);
    std::memset(destination, 0, bytes);
}

void CopyYardstick::Copy()
{
    std::memcpy(destination, source, bytes);
    // Keeps the optimiser from dropping a copy nobody reads.
    benchmark::DoNotOptimize(destination);
    benchmark::ClobberMemory();
}

long CopyYardstick::Distance() const
{
    return CopyDistance(destination, source);
}

void CopyYardstick::Measure(benchmark::State& state)
{
    for (auto _ : state)
        Copy();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    ReportDistance(state, "copy", Distance());
}

long CopyDistance(const void* destination, const void* source)
{
    const auto d = reinterpret_cast<uintptr_t>(destination);
    const auto s = reinterpret_cast<uintptr_t>(source);
    // Unsigned wrap keeps this within 0 to 4095: a destination 16 bytes below its source gives
    // 4080.
    return static_cast<long>((d - s) % Page);
}

void ReportDistance(benchmark::State& state, const char* name, long distance)
{
    state.counters[std::string(name) + " dst-src%4096"] = benchmark::Counter(static_cast<double>(distance));
}
