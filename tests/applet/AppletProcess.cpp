#include "tests/applet/AppletProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

AppletProcess::AppletProcess() : executable(PISTEVO_EXECUTABLE) {}

AppletProcess::AppletProcess(std::string executable) : executable(std::move(executable)) {}

AppletProcess::~AppletProcess()
{
    if (pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

void AppletProcess::Start(const std::vector<std::string>& arguments,
                          const std::map<std::string, std::string>& environment)
{
    std::vector<std::string> argv{executable};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    pid = ::fork();
    if (pid < 0) {
        throw std::runtime_error("fork");
    }
    if (pid == 0) {
        for (const auto& [name, value] : environment) {
            if (value.empty()) {
                ::unsetenv(name.c_str());
            } else {
                ::setenv(name.c_str(), value.c_str(), 1);
            }
        }
        if (!stderrFile.empty()) {
            const int descriptor = ::open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (descriptor < 0 || ::dup2(descriptor, STDERR_FILENO) < 0) {
                ::_exit(126);
            }
        }
        std::vector<char*> pointers;
        for (auto& argument : argv) {
            pointers.push_back(argument.data());
        }
        pointers.push_back(nullptr);
        ::execv(pointers[0], pointers.data());
        ::_exit(127);
    }
}

void AppletProcess::Signal(int signal) const
{
    if (pid > 0) {
        ::kill(pid, signal);
    }
}

int AppletProcess::Terminate()
{
    if (pid > 0) {
        ::kill(pid, SIGTERM);
    }
    return Wait();
}

int AppletProcess::Wait()
{
    if (pid <= 0) {
        return -1;
    }
    // Generous: a sanitizer build ends slowly.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    // Polls, since waitpid has no timeout of its own; 0 means that the child still runs.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            // pid is kept, so the destructor still kills the child.
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Once reaped, the number may be given to another process, which a later Signal must not hit.
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
