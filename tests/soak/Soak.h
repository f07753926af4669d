#pragma once
// The soak: the applet against a headless emulator for a bounded time, in
// cycles of harm. Each cycle kills the emulator (SIGKILL and SIGTERM in turn)
// and starts a new one, unplugs and re-plugs both keyboards in quick
// succession, storms the buttons from several control clients at once, and
// stops the emulator (SIGSTOP) right after a re-plug for a while before it
// continues. After each of
// them both pages must come back; the time until they do is a recovery.
//
// It fails when a page does not come back within the deadline, when the
// applet ends or stops answering its buttons, when it does not end on
// SIGTERM with status 0, or when its descriptors or threads grow after the
// first cycle (the warm-up).

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "EmulatorProcess.h"
#include "ProcessFigures.h"
#include "tests/applet/AppletProcess.h"

struct SoakOptions {
  std::chrono::seconds duration{40};
  std::chrono::seconds stopped{2};  // how long the emulator stays stopped
  int clients = 4;                  // control clients in a button storm
  int tapsPerClient = 10;
};

class Soak {
public:
  explicit Soak(SoakOptions options);
  // Runs the cycles and prints the figures; the process's exit status.
  int run();

private:
  struct Recovery {
    std::string what;
    double seconds;
  };

  bool cycle(int number);
  bool restartEmulator(int number);
  bool unplugAndReplug();
  bool replug(int times);
  bool buttonStorm();
  bool stopAndContinue();
  // Waits until both pages are back; records the time since `since`.
  bool recovered(const std::string& what, std::chrono::steady_clock::time_point since);
  bool pagesShown();
  bool appletAnswersAButton();
  std::vector<std::uint8_t> monoTopLine();
  bool fail(const std::string& why);
  void printFigures(double seconds, int cycles) const;
  void printLogs() const;

  SoakOptions options_;
  emulator_test::TempDir dir_;
  std::string socket_;
  emulator_test::EmulatorProcess emulator_;
  AppletProcess applet_;
  std::vector<Recovery> recoveries_;
  int plugEvents_ = 0;
  int taps_ = 0;
  ProcessFigures atStart_, afterWarmUp_, atEnd_;
};
