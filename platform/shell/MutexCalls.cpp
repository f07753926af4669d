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
        return mutex;
    case NamedMutex::Result::HeldElsewhere:
        SetLastError(ERROR_ALREADY_EXISTS);
        return mutex;
    case NamedMutex::Result::Failed:
        break;
    }
    delete mutex;
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
}

BOOL ReleaseMutex(HANDLE mutex)
{
    return mutex != nullptr && static_cast<NamedMutex*>(mutex)->Release() ? TRUE : FALSE;
}

// The only kernel objects here are mutexes.
BOOL CloseHandle(HANDLE object)
{
    if (object == nullptr) {
        return FALSE;
    }
    delete static_cast<NamedMutex*>(object);
    return TRUE;
}
