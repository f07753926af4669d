/*
 * Carries signals from the handler to the Qt thread through a non-blocking pipe. The handler
 * writes one byte per signal; the notifier then wakes Dispatch, which empties the pipe and runs
 * the callbacks. The write end is global because a signal handler has no object to work with.
 */
#include "platform/shell/qt/TerminationSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cassert>
#include <csignal>

namespace pistevo::shell {

namespace {

std::atomic<int> writeEnd{-1};

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> terminate, std::function<void()> hangup)
    : onTerminate(std::move(terminate)), onHangup(std::move(hangup))
{
    assert(writeEnd.load() < 0 && "one set of termination handlers at a time");
    // Non-blocking matters at both ends: the handler cannot hang on a full pipe, and the read loop
    // in Dispatch stops when it is empty.
    if (pipe2(pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    // Published before the handlers are installed, so that the first signal already finds the
    // pipe.
    writeEnd.store(pipe[1]);
    notifier = std::make_unique<QSocketNotifier>(pipe[0], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] { Dispatch(); });
    struct sigaction action {};
    action.sa_handler = &TerminationSignals::Handle;
    sigemptyset(&action.sa_mask);
    // System calls the signal interrupts are resumed where possible instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    if (onHangup) {
        sigaction(SIGHUP, &action, nullptr);
    }
}

void TerminationSignals::Dispatch()
{
    // Several signals may wait in the pipe; each kind is acted on once.
    bool hangup = false;
    bool terminate = false;
    char bytes[16];
    ssize_t count;
    while ((count = read(pipe[0], bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            (bytes[i] == SIGHUP ? hangup : terminate) = true;
        }
    }
    // A hangup goes first, so when both are waiting its callback runs before the one that ends the
    // applet.
    if (hangup) {
        onHangup();
    }
    if (terminate) {
        onTerminate();
    }
}

TerminationSignals::~TerminationSignals()
{
    if (notifier != nullptr) {
        // The order matters: default actions come back first, then the descriptor is withdrawn,
        // and the notifier goes before the pipe it watches is closed.
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
        if (onHangup) {
            std::signal(SIGHUP, SIG_DFL);
        }
        writeEnd.store(-1);
        notifier.reset();
        close(pipe[0]);
        close(pipe[1]);
    }
}

void TerminationSignals::Handle(int signal)
{
    // Only async-signal-safe calls here; a full pipe already holds a request.
    const int fd = writeEnd.load();
    if (fd >= 0) {
        // Signal numbers are small (SIGTERM is 15), so one byte holds them and Dispatch can
        // compare it directly.
        const char byte = static_cast<char>(signal);
        [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
    }
}

}  // namespace pistevo::shell
