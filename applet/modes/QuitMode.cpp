/*
 * Finds the running applet through the owner of its named mutex, sends that process SIGTERM and
 * polls the mutex until the owner changes or patience runs out.
 */
#include "applet/modes/QuitMode.h"

#include <signal.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <thread>

#include "applet/CRididIdiVaroApp.h"
#include "platform/shell/NamedMutex.h"

using pistevo::shell::NamedMutex;

QuitMode::QuitMode(std::chrono::milliseconds patience) : m_patience(patience) {}

int QuitMode::Run(std::ostream& err) const
{
    const auto owner = NamedMutex::OwnerOf(CRididIdiVaroApp::kMutexName);
    if (!owner) {
        err << "pistevo: not running\n";
        return 1;
    }
    // The applet ends on SIGTERM as on "Exit": it lets the keyboards go and
    // removes its tray icon.
    if (kill(static_cast<pid_t>(*owner), SIGTERM) != 0) {
        err << "pistevo: cannot ask process " << *owner << " to end: " << std::strerror(errno) << "\n";
        return 1;
    }
    // The steady clock keeps the wait its full length when the system time is changed.
    const auto deadline = std::chrono::steady_clock::now() + m_patience;
    // Compared with the first owner, not with none: an applet started meanwhile holds the mutex
    // under another process id, and the old one still counts as ended.
    while (NamedMutex::OwnerOf(CRididIdiVaroApp::kMutexName) == owner) {
        if (std::chrono::steady_clock::now() > deadline) {
            err << "pistevo: process " << *owner << " did not end\n";
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}
