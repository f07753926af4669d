#pragma once
// The process's heap as the system sees it. Memory that the program frees
// stays with the C library's allocator for later use, and a large free block
// in the middle of the heap, or in the heap of a thread that has ended, is
// never given back by itself: the resident size keeps the peak of the biggest
// job done so far.

namespace pistevo {

class ProcessHeap {
public:
    // Gives the free pages of every heap of the process back to the system,
    // keeping what is in use. Costs a walk over the free blocks; for after a
    // large job is done and its memory freed, not for every tick.
    static void ReturnFreePages();
};

}  // namespace pistevo
