#pragma once
// Counts the program's heap allocations, so that a benchmark can report what
// one iteration costs the heap. Linking AllocationCounter.cpp replaces the
// global operator new for the whole program.

long AllocationCount();
