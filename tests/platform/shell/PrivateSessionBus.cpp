/*
 * Runs a dbus-daemon of its own in a temporary folder and points the process's environment at it.
 * Start waits for the daemon to print its address before it sets the variable, so later
 * connections find a listening bus. A failed Start may leave a folder or a child process behind;
 * Stop, which the destructor also calls, clears up whichever exists.
 */
#include "tests/platform/shell/PrivateSessionBus.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

extern char** environ;

bool PrivateSessionBus::Start(const std::string& name, std::string& error)
{
    std::string pattern = "/tmp/" + name + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        error = "no folder for the bus";
        return false;
    }
    directory = pattern;
    address = "unix:path=" + directory + "/bus";
    std::string addressArgument = "--address=" + address;
    char program[] = "dbus-daemon";
    char session[] = "--session";
    char noFork[] = "--nofork";
    // The bus prints its address on descriptor 3 once it takes connections.
    // Its socket file is no sign of that: it exists from the bind on, before
    // the bus listens.
    char printAddress[] = "--print-address=3";
    char* argv[] = {program, session, noFork, addressArgument.data(), printAddress, nullptr};
    int ready[2];
    // Close-on-exec keeps both pipe ends out of the daemon, which gets only the copy made on
    // descriptor 3.
    if (pipe2(ready, O_CLOEXEC) != 0) {
        error = "no pipe for the bus's address";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
    const int spawned = posix_spawnp(&bus, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        // The pid is unspecified after a failed spawn, and Stop would signal it.
        bus = 0;
    }
    // With our write end closed, a daemon that exits early ends the wait at once instead of after
    // 20 seconds.
    close(ready[1]);
    pollfd printed{ready[0], POLLIN, 0};
    char first = 0;
    const bool listening = spawned == 0 && poll(&printed, 1, 20000) == 1 && read(ready[0], &first, 1) == 1;
    close(ready[0]);
    if (!listening) {
        error = spawned == 0 ? "the bus did not print its address" : "dbus-daemon could not be started";
        return false;
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    return true;
}

void PrivateSessionBus::Stop()
{
    if (bus > 0) {
        kill(bus, SIGTERM);
        // Reaps the child, so the folder is removed only after the daemon has ended.
        waitpid(bus, nullptr, 0);
        bus = 0;
    }
    if (!directory.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
        directory.clear();
    }
}
