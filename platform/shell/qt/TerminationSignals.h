#pragma once
// SIGTERM and SIGINT as a request on the user-interface thread, and SIGHUP as
// another: the handler only writes the signal's number to a pipe, and a
// socket notifier on the Qt event loop runs the callback there, where the
// applet can end as "Exit" does, or reload its file on a hangup.

#include <QSocketNotifier>

#include <functional>
#include <memory>

namespace pistevo::shell {

class TerminationSignals {
public:
    // Installs the handlers for as long as this object lives; one at a time.
    // Without `onHangup`, SIGHUP keeps its default action.
    explicit TerminationSignals(std::function<void()> onTerminate, std::function<void()> onHangup = {});
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // False when the pipe could not be made; the signals then keep their
    // default action.
    bool Installed() const { return notifier != nullptr; }

private:
    static void Handle(int signal);

    void Dispatch();

    std::function<void()> onTerminate;
    std::function<void()> onHangup;
    int pipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier;
};

}  // namespace pistevo::shell
