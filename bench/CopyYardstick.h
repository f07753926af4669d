#pragma once
// The yardstick the frame benchmarks read their figures against: a plain
// memcpy of a frame's bytes between two 64-byte-aligned buffers that lie 2048
// bytes apart modulo 4096, far from the distances (4 to 28) at which glibc's
// memcpy runs many times slower on this processor. Every benchmark prints the
// distance of the copies it times, so that a figure read off a slow distance
// shows itself.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <memory>

class CopyYardstick {
public:
    explicit CopyYardstick(size_t bytes);

    // One copy of the whole frame.
    void Copy();
    long Distance() const;

    // Times Copy in `state`, reporting bytes and the distance.
    void Measure(benchmark::State& state);

private:
    struct Free {
        void operator()(uint8_t* block) const;
    };
    size_t bytes;
    std::unique_ptr<uint8_t, Free> block;
    uint8_t* source = nullptr;
    uint8_t* destination = nullptr;
};

// Destination minus source modulo 4096.
long CopyDistance(const void* destination, const void* source);

// Reports a copy's destination-minus-source distance modulo 4096 as a counter.
void ReportDistance(benchmark::State& state, const char* name, long distance);
