// CreateMutexW and its companions over NamedMutex.

#include <cassert>

#include "platform/shell/NamedMutex.h"
#include "platform/win32/kernel.h"
#include "platform/win32/shell.h"

using pistevo::shell::NamedMutex;

HANDLE CreateMutexW(void* attributes, BOOL initialOwner, LPCWSTR name)
{
    assert(attributes == nullptr && "security attributes are not supported");
    (void)attributes;
    if (name == nullptr || name[0] == u'\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* mutex = new NamedMutex(name);
    switch (mutex->Open(initialOwner != FALSE)) {
    case NamedMutex::Result::Owned:
        SetLastError(ERROR_SUCCESS);
        return static_cast<pistevo::kernel::KernelObject*>(mutex);
    case NamedMutex::Result::HeldElsewhere:
        // The handle is still valid here, so only the last error tells the caller that another
        // holder has the mutex. ReleaseMutex on it returns FALSE.
        SetLastError(ERROR_ALREADY_EXISTS);
        return static_cast<pistevo::kernel::KernelObject*>(mutex);
    case NamedMutex::Result::Failed:
        break;
    }
    delete mutex;
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
}

BOOL ReleaseMutex(HANDLE mutex)
{
    // The handle must have been made from a KernelObject pointer, as CreateMutexW does, because
    // void* keeps no type. The dynamic_cast then turns null and other kinds of kernel object into
    // FALSE.
    auto* named = dynamic_cast<NamedMutex*>(static_cast<pistevo::kernel::KernelObject*>(mutex));
    return named != nullptr && named->Release() ? TRUE : FALSE;
}
