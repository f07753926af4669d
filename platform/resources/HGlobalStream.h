/*
 * Copies bytes out of a block from a position that moves with each read, and deletes itself when
 * its last reference goes, hence the private destructor.
 */
#pragma once
// A read-only stream over a global memory block.

#include "platform/win32/resources.h"

#include <atomic>

namespace resources {

class HGlobalStream final : public IStream {
public:
    HGlobalStream(HGLOBAL block, bool deleteOnRelease) : block(block), deleteOnRelease(deleteOnRelease) {}

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT Read(void* out, ULONG count, ULONG* read) override;

private:
    ~HGlobalStream();

    HGLOBAL block;
    bool deleteOnRelease;
    size_t position = 0;
    // The creator holds the first reference, so it owes one Release.
    std::atomic<ULONG> references{1};
};

}  // namespace resources
