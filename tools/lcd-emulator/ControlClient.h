#pragma once
// `lcd-emulator ctl COMMAND...`: sends one command to the running emulator
// and prints its answer. Returns the process's exit status.

#include <string>
#include <vector>

namespace control_client {

int run(std::vector<std::string> args);

}  // namespace control_client
