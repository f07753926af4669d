#pragma once
// What a kernel HANDLE of this platform points at (a named mutex, a file
// mapping); CloseHandle deletes it.

namespace pistevo::kernel {

class KernelObject {
public:
    KernelObject() = default;
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;
    virtual ~KernelObject() = default;
};

}  // namespace pistevo::kernel
