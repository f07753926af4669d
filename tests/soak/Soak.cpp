/*
 * Runs the applet against an emulator that is killed, unplugged, flooded with taps and frozen,
 * over and over, and checks that the applet's pages return each time. The emulator is started
 * first, then the applet, and cycles follow until the time is up. Every disturbance ends in
 * recovered(), which polls the emulator's status and snapshots and records how long the pages
 * took. A failed check prints its reason with the tail of both logs. The applet's figures after
 * the first cycle are the baseline for those at the end.
 */
#include "Soak.h"

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <thread>

#include "PngReader.h"

using emulator_test::waitUntil;
using Clock = std::chrono::steady_clock;

namespace {

// Rows of the monochrome page that hold the airfield's number and name; the
// rows below may scroll.
constexpr int kMonoTopRows = 13;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A page counts as blank when all its bytes equal the first one; a picture without pixels counts
// as blank too.
bool showsSomething(const emulator_test::Picture& p) {
  return !p.pixels.empty() &&
         std::any_of(p.pixels.begin(), p.pixels.end(), [&p](std::uint8_t v) { return v != p.pixels[0]; });
}

void printTail(const std::string& title, const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::fprintf(stderr, "--- last lines of the %s's stderr\n", title.c_str());
  // The size is tested before the subtraction because it is unsigned and would wrap around: 50
  // lines start at index 30, 12 lines at 0.
  for (std::size_t i = lines.size() > 20 ? lines.size() - 20 : 0; i < lines.size(); ++i)
    std::fprintf(stderr, "%s\n", lines[i].c_str());
}

}  // namespace

Soak::Soak(SoakOptions options)
    : options_(options), socket_(dir_.path() + "/socket"), emulator_(socket_), applet_(PISTEVO_EXECUTABLE) {}

int Soak::run() {
  const auto start = Clock::now();
  emulator_.setErrorLog(dir_.path() + "/emulator.log");
  emulator_.start();
  applet_.SendStderrTo(dir_.path() + "/applet.log");
  // The applet finds the emulator through the socket in the temporary directory, and Qt's
  // offscreen platform needs no display server.
  applet_.Start({"--verbose", "--airfields", std::string(PISTEVO_SOURCE_DIR) + "/examples/Airfields.xml"},
                {{"LCD_EMULATOR_SOCKET", socket_},
                 {"XDG_RUNTIME_DIR", dir_.path()},
                 {"QT_QPA_PLATFORM", "offscreen"},
                 {"DISPLAY", ""},
                 {"WAYLAND_DISPLAY", ""}});
  if (!recovered("start", start)) return 1;
  atStart_ = ProcessFigures::of(applet_.Pid());

  int cycles = 0;
  // The time is looked at only between cycles, so at least one runs, and one that has begun is
  // finished even when it runs over.
  while (cycles == 0 || Clock::now() - start < options_.duration) {
    if (!cycle(++cycles)) return 1;
    atEnd_ = ProcessFigures::of(applet_.Pid());
    if (cycles == 1) afterWarmUp_ = atEnd_;
  }
  printFigures(secondsSince(start), cycles);
  if (atEnd_.descriptors > afterWarmUp_.descriptors) return fail("the applet's descriptors grew after the warm-up");
  if (atEnd_.threads > afterWarmUp_.threads) return fail("the applet's threads grew after the warm-up");
  if (const int status = applet_.Terminate(); status != 0)
    return fail("the applet did not end on SIGTERM with status 0 (" + std::to_string(status) + ")");
  std::printf("soak: passed\n");
  return 0;
}

bool Soak::cycle(int number) {
  // A braced list is evaluated from left to right, so the steps run in this order, and all four
  // have run by the time the first result is looked at.
  for (bool ok : {restartEmulator(number), unplugAndReplug(), buttonStorm(), stopAndContinue()}) {
    if (!ok) return false;
  }
  return true;
}

bool Soak::restartEmulator(int number) {
  // Killed outright or asked to end: the applet sees the same thing, a
  // socket that closes.
  emulator_.kill(number % 2 ? SIGKILL : SIGTERM);
  // The old process must be gone before the new one takes over the same socket path. The clock
  // starts after that, so the recovery includes the new emulator's start.
  emulator_.wait();
  const auto since = Clock::now();
  emulator_.start();
  return recovered("restart", since);
}

bool Soak::replug(int times) {
  // Both devices are unplugged before either is plugged in again. Each round makes 4 events, so a
  // cycle adds 20 here and 4 more before the stop.
  for (int i = 0; i < times; ++i)
    for (const char* command : {"unplug", "plug"})
      for (const char* device : {"mono", "color"}) {
        if (emulator_.ctl({command, device}).exitStatus != 0) return fail(std::string("ctl ") + command + " failed");
        ++plugEvents_;
      }
  return true;
}

// The clock is read only once the re-plugging has succeeded, so the recovery counts from the last
// plug.
bool Soak::unplugAndReplug() { return replug(5) && recovered("re-plug", Clock::now()); }

bool Soak::buttonStorm() {
  static const std::vector<std::pair<const char*, const char*>> buttons = {
      {"mono", "1"},      {"mono", "2"},   {"mono", "3"},     {"mono", "4"},  {"color", "left"},
      {"color", "right"}, {"color", "up"}, {"color", "down"}, {"color", "ok"}};
  std::vector<std::thread> clients;
  // Each client writes only its own element, so the threads need no lock; the elements are read
  // after the join.
  std::vector<int> failures(static_cast<std::size_t>(options_.clients), 0);
  for (int c = 0; c < options_.clients; ++c)
    clients.emplace_back([this, c, &failures] {
      // The seed depends only on the client's number, so every storm repeats the same taps for
      // each client.
      std::mt19937 random(static_cast<unsigned>(c + 1));
      for (int i = 0; i < options_.tapsPerClient; ++i) {
        const auto& [device, button] = buttons[random() % buttons.size()];
        if (emulator_.ctl({"tap", device, button}).exitStatus != 0) ++failures[static_cast<std::size_t>(c)];
      }
    });
  for (auto& t : clients) t.join();
  taps_ += options_.clients * options_.tapsPerClient;
  for (int f : failures)
    if (f != 0) return fail("ctl tap failed during the storm");
  // Pages that are merely still standing would satisfy recovered(), so the buttons are tried
  // first.
  if (!appletAnswersAButton()) return fail("the applet no longer answers its buttons after a storm");
  return recovered("storm", Clock::now());
}

bool Soak::stopAndContinue() {
  // Keyboards plugged in just before: their opens meet a stopped emulator.
  if (!replug(1)) return false;
  emulator_.kill(SIGSTOP);
  std::this_thread::sleep_for(options_.stopped);
  emulator_.kill(SIGCONT);
  return recovered("stop", Clock::now());
}

bool Soak::recovered(const std::string& what, Clock::time_point since) {
  // Checked before the wait, so that an applet that has ended is reported as such and not as pages
  // that stayed away.
  if (ProcessFigures::of(applet_.Pid()).ended) return fail("the applet ended (" + what + ")");
  if (!waitUntil([this] { return pagesShown(); })) return fail("the pages did not come back after the " + what);
  recoveries_.push_back({what, secondsSince(since)});
  return true;
}

bool Soak::pagesShown() {
  const auto status = emulator_.status();
  // Exactly one client: while a second connection is listed, the pages do not count as back.
  if (!status.contains("clients") || status["clients"].size() != 1) return false;
  const auto& open = status["clients"][0]["open"];
  if (!open.value("mono", false) || !open.value("color", false)) return false;
  for (const char* device : {"mono", "color"}) {
    const std::string file = dir_.path() + "/" + device + ".png";
    if (emulator_.ctl({"snapshot", device, file}).exitStatus != 0) return false;
    if (!showsSomething(emulator_test::readPng(file))) return false;
  }
  return true;
}

std::vector<std::uint8_t> Soak::monoTopLine() {
  const std::string file = dir_.path() + "/top.png";
  if (emulator_.ctl({"snapshot", "mono", file}).exitStatus != 0) return {};
  auto p = emulator_test::readPng(file);
  // For a picture 160 wide with one channel this is 160 * 13 = 2080 bytes; anything shorter is
  // treated as no picture.
  const std::size_t bytes = static_cast<std::size_t>(p.width) * p.channels * kMonoTopRows;
  if (p.pixels.size() < bytes) return {};
  p.pixels.resize(bytes);
  return p.pixels;
}

// A step forward shows another airfield on the monochrome page. The storm
// leaves the shared index anywhere, and that page follows it only once its
// own buttons move, so the first step may land on what it shows already; and
// on a loaded machine a tick may come late enough to miss a press. A few
// tries tell a slow applet from one that has stopped.
bool Soak::appletAnswersAButton() {
  std::vector<std::uint8_t> before;
  // The picture to compare with is taken inside the wait, so a snapshot that fails is simply tried
  // again.
  if (!waitUntil([&] { return !(before = monoTopLine()).empty(); })) return false;
  // At most five taps with up to 4 seconds each. The first picture stays the reference throughout,
  // so a late answer to an earlier tap counts as well.
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (emulator_.ctl({"tap", "mono", "4"}).exitStatus != 0) return false;
    const bool changed = waitUntil(
        [&] {
          const auto now = monoTopLine();
          return !now.empty() && now != before;
        },
        std::chrono::seconds(4));
    if (changed) return true;
  }
  return false;
}

bool Soak::fail(const std::string& why) {
  std::fprintf(stderr, "soak: FAILED: %s\n", why.c_str());
  printLogs();
  return false;
}

void Soak::printFigures(double seconds, int cycles) const {
  // The start is recorded as a recovery before any cycle runs, so the list is not empty and there
  // is an element to point to.
  auto worst = std::max_element(recoveries_.begin(), recoveries_.end(),
                                [](const Recovery& a, const Recovery& b) { return a.seconds < b.seconds; });
  std::printf("soak: %d cycles in %.0f s: %zu recoveries, the worst %.2f s (%s)\n", cycles, seconds, recoveries_.size(),
              worst->seconds, worst->what.c_str());
  // The start is in the total but not in these rows: three cycles make 13 recoveries, of which
  // each row shows 3.
  for (const char* what : {"restart", "re-plug", "storm", "stop"}) {
    double most = 0;
    int n = 0;
    for (const Recovery& r : recoveries_)
      if (r.what == what) most = std::max(most, r.seconds), ++n;
    std::printf("soak:   %-8s %3d, the worst %.2f s\n", what, n, most);
  }
  std::printf(
      "soak: %d unplug and plug events, %d taps from %d clients at once, the emulator stopped %d times for %lld s\n",
      plugEvents_, taps_, options_.clients, cycles, static_cast<long long>(options_.stopped.count()));
  std::printf("soak: the applet at start:         %s\n", atStart_.text().c_str());
  std::printf("soak: the applet after warm-up:    %s\n", afterWarmUp_.text().c_str());
  std::printf("soak: the applet at the end:       %s\n", atEnd_.text().c_str());
}

void Soak::printLogs() const {
  printTail("applet", dir_.path() + "/applet.log");
  printTail("emulator", dir_.path() + "/emulator.log");
}
