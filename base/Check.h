#pragma once
// Two kinds of invariant check, for our own code only (never for what another
// program or library hands us: that is bad input, answered with an error).
//
// assert() guards an invariant whose breach is a bug with no memory at stake;
// it is live in every build the project tests (PISTEVO_ASSERTS, on by default)
// and compiled out of a packaged release.
//
// PISTEVO_CHECK guards an invariant whose breach would read or write memory
// that is not there: it is live in every build, release included, and stops
// the process with the condition and its place, because going on would turn a
// bug into corrupted pixels or memory.

#include <cstdio>
#include <cstdlib>

namespace pistevo {

[[noreturn]] inline void checkFailed(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: internal check failed: %s\n", file, line, condition);
    std::abort();
}

}  // namespace pistevo

#define PISTEVO_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : ::pistevo::checkFailed(#condition, __FILE__, __LINE__))
