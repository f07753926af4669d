#pragma once
// The progress line of a long import: once the import has run for longer than
// a second, each phase it is in or comes to says so on stderr, one line each
// ("pistevo-import: reading runways.csv ..."). A quick import says nothing.

#include <chrono>
#include <cstddef>
#include <iosfwd>
#include <string>

class Progress {
public:
    using Clock = std::chrono::steady_clock;

    explicit Progress(std::ostream& err, Clock::duration quiet = std::chrono::seconds(1));

    // A new phase; said at once when the import is already past its quiet time.
    void Begin(std::string phase);
    // One more row of the phase: the clock is read every few thousand.
    void Step();

private:
    void SayWhenLate();

    std::ostream& err;
    Clock::time_point start;
    Clock::duration quiet;
    std::string phase;
    bool said = false;
    size_t steps = 0;
};
