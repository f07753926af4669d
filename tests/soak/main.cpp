// soak [--seconds N] [--stop-seconds N] [--clients N] [--taps N]: the applet
// against a headless emulator under repeated harm for about N seconds (see
// Soak.h). The test suite runs a short one; a long one is for by hand.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Soak.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: soak [--seconds N] [--stop-seconds N] [--clients N] [--taps N]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  SoakOptions options;
  for (int i = 1; i < argc; ++i) {
    if (i + 1 >= argc) return usage();
    char* end = nullptr;
    const long value = std::strtol(argv[i + 1], &end, 10);
    if (*end != '\0' || value < 1) return usage();
    const std::string name = argv[i++];
    if (name == "--seconds")
      options.duration = std::chrono::seconds(value);
    else if (name == "--stop-seconds")
      options.stopped = std::chrono::seconds(value);
    else if (name == "--clients")
      options.clients = static_cast<int>(value);
    else if (name == "--taps")
      options.tapsPerClient = static_cast<int>(value);
    else
      return usage();
  }
  return Soak(options).run();
}
