#include "platform/kernel/ProcessHeap.h"

// Any header of the C library says whether it is glibc's.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pistevo {

void ProcessHeap::ReturnFreePages()
{
#if defined(__GLIBC__)
    // Every arena, the main one and those of threads, not only the top of
    // the main heap.
    malloc_trim(0);
#endif
}

}  // namespace pistevo
