/*
 * Queues the requested changes per button bit and folds them into one word as they fall due.
 * request() never touches the word; advance() applies the front step of each queue and clear()
 * drops them all. Callbacks are handed back rather than run here, so the caller invokes them after
 * the state is settled.
 */
#include "ButtonTiming.h"

#include <algorithm>

namespace {

void append(std::vector<ButtonTiming::Done>& to, std::vector<ButtonTiming::Done>& from) {
  for (auto& d : from)
    if (d) to.push_back(std::move(d));
  from.clear();
}

}  // namespace

std::vector<ButtonTiming::Done> ButtonTiming::request(std::uint32_t bit, bool down, Done done) {
  Button& b = buttons_[bit];
  // The state after all waiting steps, or the current bit if none waits. Comparing with it makes
  // queued steps alternate between down and up.
  const bool heading = b.waiting.empty() ? isDown(bit) : b.waiting.back().down;
  std::vector<Done> now;
  if (heading == down) {
    if (!done) return now;
    if (b.waiting.empty())
      now.push_back(std::move(done));
    else
      b.waiting.back().done.push_back(std::move(done));
    return now;
  }
  if (b.waiting.size() >= kMaxWaiting) {
    if (done) now.push_back(std::move(done));
    return now;
  }
  b.waiting.push_back(Step{down, {}});
  if (done) b.waiting.back().done.push_back(std::move(done));
  return now;
}

std::vector<ButtonTiming::Done> ButtonTiming::advance(Clock::time_point now) {
  std::vector<Done> completed;
  for (auto& [bit, b] : buttons_) {
    if (b.waiting.empty() || (b.changed && now < *b.changed + kMinimum)) continue;
    Step& step = b.waiting.front();
    word_ = step.down ? word_ | bit : word_ & ~bit;
    // Counts from the actual change, not from when it was due: a step due at 140 ms but applied at
    // 150 ms puts the next at 190 ms.
    b.changed = now;
    append(completed, step.done);
    b.waiting.pop_front();
  }
  return completed;
}

std::vector<ButtonTiming::Done> ButtonTiming::clear() {
  std::vector<Done> completed;
  for (auto& [bit, b] : buttons_)
    for (Step& step : b.waiting) append(completed, step.done);
  // This forgets the change times too, so the next request is due at once.
  buttons_.clear();
  word_ = 0;
  return completed;
}

std::optional<ButtonTiming::Clock::time_point> ButtonTiming::nextDue() const {
  std::optional<Clock::time_point> next;
  for (const auto& [bit, b] : buttons_) {
    if (b.waiting.empty()) continue;
    // A button never changed before may change at once.
    const Clock::time_point due = b.changed ? *b.changed + kMinimum : Clock::time_point::min();
    next = next ? std::min(*next, due) : due;
  }
  return next;
}
