// The soft buttons' pace, on a clock the test moves by hand: every press and
// every gap after a release lasts the minimum, requests in a row wait their
// turn, and each request is answered once its change is made.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ButtonTiming.h"

namespace {

using std::chrono::milliseconds;
using Time = ButtonTiming::Clock::time_point;

// Two separate bits, so a word can show both buttons down at once: kA | kB is 0x9.
constexpr std::uint32_t kA = 0x1;
constexpr std::uint32_t kB = 0x8;

// A list of these must be in order of `at`, since play only ever looks at the next one.
struct Request {
  int at;  // ms
  std::uint32_t bit;
  bool down;
};

struct Change {
  int at;  // ms
  std::uint32_t word;
  bool operator==(const Change&) const = default;
};

// Lets a failed comparison print readable changes, such as 1@40 for kA down at 40 ms.
std::ostream& operator<<(std::ostream& out, const Change& c) { return out << c.word << "@" << c.at; }

// Runs the requests at their times, advancing whenever a change is due, and
// returns every change of the word with its time.
std::vector<Change> play(const std::vector<Request>& requests) {
  ButtonTiming timing;
  const Time zero{};
  std::vector<Change> changes;
  std::uint32_t word = 0;
  // Records a change only when the word differs from the last one seen, so advancing each
  // millisecond adds no duplicates.
  auto advanceTo = [&](int ms) {
    timing.advance(zero + milliseconds(ms));
    if (timing.word() != word) changes.push_back({ms, word = timing.word()});
  };
  std::size_t next = 0;
  for (int ms = 0; ms < 1000; ++ms) {
    // Requests are handed over before the clock advances to the same millisecond, so a press
    // requested at 0 can already appear at 0. Several requests with one time go in together, in
    // list order.
    while (next < requests.size() && requests[next].at == ms) {
      timing.request(requests[next].bit, requests[next].down);
      ++next;
    }
    advanceTo(ms);
  }
  return changes;
}

}  // namespace

TEST(ButtonTiming, PressesAndGapsLastTheMinimumHoweverShortTheRequests) {
  struct Case {
    const char* what;
    std::vector<Request> requests;
    std::vector<Change> changes;
  };
  // With a minimum of 40 ms, the back-to-back taps work out like this: the press at 0 lasts until
  // 40 although its release came at 0, the gap runs to 80, and the presses requested at 41 and 42
  // appear at 80 and 160. Two buttons overlap freely: kA is down from 0 to 40 and kB from 20 to
  // 60.
  const std::vector<Case> cases = {
      {"a click of no length", {{0, kA, true}, {0, kA, false}}, {{0, kA}, {40, 0}}},
      {"a click of 5 ms", {{10, kA, true}, {15, kA, false}}, {{10, kA}, {50, 0}}},
      {"a held press is let go when the hand lets go", {{0, kA, true}, {300, kA, false}}, {{0, kA}, {300, 0}}},
      {"taps back to back keep a gap",
       {{0, kA, true}, {0, kA, false}, {41, kA, true}, {41, kA, false}, {42, kA, true}, {42, kA, false}},
       {{0, kA}, {40, 0}, {80, kA}, {120, 0}, {160, kA}, {200, 0}}},
      {"a press soon after a long release waits for the gap",
       {{0, kA, true}, {100, kA, false}, {110, kA, true}},
       {{0, kA}, {100, 0}, {140, kA}}},
      {"two buttons keep their own pace",
       {{0, kA, true}, {0, kA, false}, {20, kB, true}, {20, kB, false}},
       {{0, kA}, {20, kA | kB}, {40, kB}, {60, 0}}},
      {"a repeated press changes nothing", {{0, kA, true}, {5, kA, true}, {200, kA, false}}, {{0, kA}, {200, 0}}},
  };
  for (const Case& c : cases) EXPECT_EQ(play(c.requests), c.changes) << c.what;
}

TEST(ButtonTiming, EachRequestIsAnsweredWhenItsChangeIsMade) {
  ButtonTiming timing;
  const Time zero{};
  std::vector<std::string> answered;
  // Captures the name by value, as the callback runs long after the call that made it has
  // returned.
  auto answer = [&](const std::string& name) { return [&answered, name] { answered.push_back(name); }; };
  // ButtonTiming hands back the callbacks that are due and does not run them itself, so every
  // result has to go through here.
  auto run = [](const std::vector<ButtonTiming::Done>& done) {
    for (auto& d : done) d();
  };

  // All three requests wait, since no time has been given yet; the press is answered only by the
  // first advance.
  run(timing.request(kA, true, answer("press")));
  run(timing.request(kA, false, answer("release")));
  run(timing.request(kA, false, answer("second release")));
  EXPECT_TRUE(answered.empty());
  run(timing.advance(zero));
  EXPECT_EQ(answered, (std::vector<std::string>{"press"}));
  ASSERT_TRUE(timing.nextDue());
  EXPECT_EQ(*timing.nextDue(), zero + milliseconds(40));
  run(timing.advance(zero + milliseconds(39)));
  EXPECT_EQ(answered.size(), 1u);
  run(timing.advance(zero + milliseconds(40)));
  // The second release asks for the state the first one already brings about, so one change at 40
  // ms answers both.
  EXPECT_EQ(answered, (std::vector<std::string>{"press", "release", "second release"}));
  EXPECT_FALSE(timing.nextDue());
  // Nothing to change: answered at once.
  run(timing.request(kA, false, answer("up already")));
  EXPECT_EQ(answered.back(), "up already");
}

TEST(ButtonTiming, ClearLetsEverythingGoAndAnswersWhatWaited) {
  ButtonTiming timing;
  const Time zero{};
  int answered = 0;
  timing.request(kA, true);
  timing.request(kB, true);
  timing.advance(zero);
  // The press began at this same moment, so the release has to wait and its answer is still open
  // when clear is called.
  timing.request(kA, false, [&] { ++answered; });
  EXPECT_EQ(timing.word(), kA | kB);
  for (auto& d : timing.clear()) d();
  EXPECT_EQ(timing.word(), 0u);
  EXPECT_EQ(answered, 1);
  EXPECT_FALSE(timing.nextDue());
  // Gone means gone: a press afterwards is at once.
  timing.request(kA, true);
  // 1 ms after the clear is well inside a 40 ms gap, so this press shows at once only if clear
  // also forgets the earlier timing.
  timing.advance(zero + milliseconds(1));
  EXPECT_EQ(timing.word(), kA);
}

TEST(ButtonTiming, AFloodOfRequestsIsBoundedAndEveryOneAnswered) {
  ButtonTiming timing;
  int answered = 0;
  const int requests = 10 * static_cast<int>(ButtonTiming::kMaxWaiting);
  // Presses and releases alternate without the clock moving, ten times as many as kMaxWaiting.
  // Answers may come back from request itself as well as from advance later, so both results are
  // run.
  for (int i = 0; i < requests; ++i)
    for (auto& d : timing.request(kA, i % 2 == 0, [&] { ++answered; })) d();
  Time t{};
  while (auto due = timing.nextDue()) {
    // Keeps the clock from going backwards should a due time lie before the current one. The loop
    // ends when nothing is due any more.
    t = std::max(t, *due);
    for (auto& d : timing.advance(t)) d();
  }
  EXPECT_EQ(answered, requests);
}
