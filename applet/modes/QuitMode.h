#pragma once
// pistevo --quit: asks the applet that runs for this user to end, as "Exit"
// does, and waits until it has.

#include <chrono>
#include <iosfwd>

class QuitMode {
public:
    explicit QuitMode(std::chrono::milliseconds patience = std::chrono::seconds(10));

    // 0 once the running applet has ended; 1 with the reason on `err` when
    // none runs or it does not end in time.
    int Run(std::ostream& err) const;

private:
    std::chrono::milliseconds m_patience;
};
