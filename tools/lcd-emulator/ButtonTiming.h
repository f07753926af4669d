#pragma once
// The pace of one screen's soft buttons. Every press lasts at least kMinimum
// and so does the gap after every release, however quickly the requests come
// (a click of no length, taps back to back), so that an applet that reads the
// button word once per tick of 30 ms sees every press and every release.
// A request that comes too soon waits its turn behind the earlier ones; one
// that asks for the state a button is already heading for changes nothing.
// Times are handed in, so that the pace can be checked without waiting.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class ButtonTiming {
public:
  using Clock = std::chrono::steady_clock;
  using Done = std::function<void()>;
  static constexpr std::chrono::milliseconds kMinimum{40};
  // Requests beyond this many waiting for one button are refused (and
  // answered at once): nothing a hand or a waiting ctl does comes near it.
  static constexpr std::size_t kMaxWaiting = 32;

  // Asks for `bit` to go down or up. `done` is handed back by the advance()
  // that makes the change, or by this call when there is nothing to change.
  std::vector<Done> request(std::uint32_t bit, bool down, Done done = {});
  // Makes the changes that are due at `now`, at most one per button, and
  // hands back the `done`s of the requests that they complete.
  std::vector<Done> advance(Clock::time_point now);
  // All buttons up at once, nothing waiting (the device went away).
  std::vector<Done> clear();

  std::uint32_t word() const { return word_; }
  // When the next waiting change is due; nothing when none waits.
  std::optional<Clock::time_point> nextDue() const;

private:
  struct Step {
    bool down;
    std::vector<Done> done;
  };
  struct Button {
    std::optional<Clock::time_point> changed;
    std::deque<Step> waiting;
  };

  bool isDown(std::uint32_t bit) const { return (word_ & bit) != 0; }

  std::map<std::uint32_t, Button> buttons_;
  std::uint32_t word_ = 0;
};
