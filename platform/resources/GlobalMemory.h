#pragma once
// A block of global memory: the bytes and the lock count behind an HGLOBAL.

#include "platform/win32/types.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace resources {

struct GlobalBlock {
    static constexpr uint32_t liveTag = 0x474C4230;
    uint32_t tag = liveTag;
    size_t size = 0;
    int locks = 0;
    std::unique_ptr<uint8_t[]> bytes;

    static GlobalBlock* FromHandle(HGLOBAL handle);
};

}  // namespace resources
