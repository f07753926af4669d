// CloseHandle and the file-mapping calls over FileMapping.

#include "platform/win32/kernel.h"

#include "platform/kernel/FileMapping.h"

using pistevo::kernel::FileMapping;
using pistevo::kernel::KernelObject;

BOOL CloseHandle(HANDLE object)
{
    if (object == nullptr || object == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The virtual destructor runs the derived class's cleanup; for a file mapping, views still
    // open keep their memory.
    delete static_cast<KernelObject*>(object);
    return TRUE;
}

HANDLE CreateFileMappingW(HANDLE file, void* attributes, DWORD protect, DWORD sizeHigh, DWORD sizeLow, LPCWSTR name)
{
    // The two halves form one 64-bit size: high 1 and low 0 mean 4 GiB.
    const uint64_t bytes = (static_cast<uint64_t>(sizeHigh) << 32) | sizeLow;
    if (file != INVALID_HANDLE_VALUE || attributes != nullptr || protect != PAGE_READWRITE || name != nullptr ||
        bytes == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    FileMapping* mapping = FileMapping::Create(static_cast<size_t>(bytes));
    if (mapping == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Converting to KernelObject before the pointer becomes an untyped HANDLE matters, because
    // CloseHandle casts it straight back to that type.
    return static_cast<KernelObject*>(mapping);
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, size_t bytes)
{
    FileMapping* target = FileMapping::FromHandle(mapping);
    if (target == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const DWORD known = FILE_MAP_READ | FILE_MAP_WRITE | FILE_MAP_ALL_ACCESS;
    // A view must start at offset 0. The byte count is only checked against the size: a smaller
    // count, or 0, still maps the whole memory, and the access flags do not restrict the view.
    if ((access & ~known) != 0 || offsetHigh != 0 || offsetLow != 0 || bytes > target->Size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return target->Map();
}

BOOL UnmapViewOfFile(LPCVOID view)
{
    if (!FileMapping::Unmap(view)) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return FALSE;
    }
    return TRUE;
}
