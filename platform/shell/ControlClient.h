#pragma once
// The other end of ControlSocket: sends one request line to the running
// applet and reads its one line back, within a deadline. The applet must be
// a process of this user (SO_PEERCRED), so that a socket someone else put in
// our place is not believed.

#include <chrono>
#include <string>

namespace pistevo::shell {

class ControlClient {
public:
    enum class Outcome {
        Answered,    // `reply` holds the applet's line, without its line feed
        NoListener,  // nothing listens on the path (no such socket, or refused)
        Failed,      // `reply` holds why: the path, and the system's reason
    };

    struct Result {
        Outcome outcome;
        std::string reply;
    };

    static Result Ask(const std::string& path, const std::string& request,
                      std::chrono::milliseconds deadline = std::chrono::seconds(10));
};

}  // namespace pistevo::shell
