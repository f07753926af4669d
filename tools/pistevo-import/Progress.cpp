/*
 * Prints at most one line per phase: Begin clears the flag and looks at the clock, and Step looks
 * again so that a phase which turns slow is still announced.
 */
#include "tools/pistevo-import/Progress.h"

#include <ostream>

namespace {

constexpr size_t kStepsPerLook = 4096;

}  // namespace

Progress::Progress(std::ostream& err, Clock::duration quiet) : err(err), start(Clock::now()), quiet(quiet) {}

void Progress::Begin(std::string phase)
{
    this->phase = std::move(phase);
    said = false;
    SayWhenLate();
}

void Progress::Step()
{
    // The count runs on across phases, so a phase's first look can come before its 4096th row.
    if (++steps % kStepsPerLook == 0) {
        SayWhenLate();
    }
}

void Progress::SayWhenLate()
{
    if (!said && Clock::now() - start > quiet) {
        err << "pistevo-import: " << phase << " ..." << std::endl;
        said = true;
    }
}
