/*
 * Holds the process-wide current backend in an atomic pointer, so that a thread posting a message
 * can look it up while another thread installs or restores one.
 */
#include "platform/shell/ShellBackend.h"

#include <atomic>
#include <cassert>

namespace pistevo::shell {

namespace {

std::atomic<ShellBackend*> current{nullptr};

}  // namespace

ShellBackend& ShellBackend::Current()
{
    ShellBackend* backend = current.load();
    assert(backend != nullptr && "a shell backend is installed before the shell is used");
    return *backend;
}

bool ShellBackend::Installed()
{
    return current.load() != nullptr;
}

// Passing the returned pointer back later restores the earlier backend.
ShellBackend* ShellBackend::Install(ShellBackend* backend)
{
    return current.exchange(backend);
}

}  // namespace pistevo::shell
