#include "platform/win32/kernel.h"

// The counters are plain LONGs that other code also reads directly, as on
// Windows; the compiler's atomic builtins work on them in place.

LONG InterlockedIncrement(volatile LONG* addend)
{
    return __atomic_add_fetch(addend, 1, __ATOMIC_SEQ_CST);
}

LONG InterlockedDecrement(volatile LONG* addend)
{
    return __atomic_sub_fetch(addend, 1, __ATOMIC_SEQ_CST);
}
