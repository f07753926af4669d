#pragma once
// A file mapping backed by memory alone (no file behind it), as a section of
// the paging file is on Windows: zeroed, page-aligned memory that its views
// and the DIB sections made over it share. The memory lives as long as the
// mapping's handle, a view or a DIB section still holds it, whatever the
// order in which they go.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/kernel/KernelObject.h"
#include "platform/win32/types.h"

namespace pistevo::kernel {

class FileMapping : public KernelObject {
public:
    using Memory = std::shared_ptr<uint8_t[]>;

    // Null when the memory cannot be had.
    static FileMapping* Create(size_t bytes);
    // The mapping a handle names; null for any other handle.
    static FileMapping* FromHandle(HANDLE handle);
    ~FileMapping() override;

    const Memory& Shared() const { return memory; }
    size_t Size() const { return size; }

    // A view of the whole mapping; its address, until Unmap.
    void* Map();
    // False for an address that is no view.
    static bool Unmap(const void* view);

private:
    FileMapping(Memory memory, size_t size);

    Memory memory;
    size_t size;
};

}  // namespace pistevo::kernel
