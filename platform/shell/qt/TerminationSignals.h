#pragma once
// SIGTERM and SIGINT as a request on the user-interface thread: the handler
// only writes a byte to a pipe, and a socket notifier on the Qt event loop
// runs the callback there, where the applet can end as "Exit" does.

#include <QSocketNotifier>

#include <functional>
#include <memory>

namespace pistevo::shell {

class TerminationSignals {
public:
    // Installs the handlers for as long as this object lives; one at a time.
    explicit TerminationSignals(std::function<void()> onTerminate);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // False when the pipe could not be made; the signals then keep their
    // default action.
    bool Installed() const { return notifier != nullptr; }

private:
    static void Handle(int signal);

    std::function<void()> onTerminate;
    int pipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier;
};

}  // namespace pistevo::shell
