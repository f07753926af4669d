#pragma once
// A pistevo process started by a test, in the background, with its own
// environment added to the test's (an empty value unsets a variable); stopped
// as a user stops it.

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

class AppletProcess {
public:
    // The pistevo of this build, or another one (an installed copy).
    AppletProcess();
    explicit AppletProcess(std::string executable);
    // Ends a process still running, with SIGKILL.
    ~AppletProcess();
    AppletProcess(const AppletProcess&) = delete;
    AppletProcess& operator=(const AppletProcess&) = delete;

    // The process's stderr goes to `file` (created or emptied) instead of the
    // test's; call before Start.
    void SendStderrTo(std::string file) { stderrFile = std::move(file); }

    void Start(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment);
    // SIGTERM, then waits; the exit status, or -1 when it did not end by
    // itself within the deadline or ended by a signal.
    int Terminate();
    // Sends a signal to the running process.
    void Signal(int signal) const;
    // Waits for the process to end by itself; as Terminate, without the signal.
    int Wait();
    bool Running() const { return pid > 0; }
    pid_t Pid() const { return pid; }

private:
    std::string executable;
    std::string stderrFile;
    pid_t pid = -1;
};
