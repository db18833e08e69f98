/*
 * Checks how a scroll is traced back to the kind of device that caused it. Samples of window,
 * wall-clock time and a precise flag go into a bounded ring, and a question with a window and a
 * time gets the flag of the closest sample, or nothing. The matching cases use a ring of their
 * own. The command tests go through the app and the shared SAMPLES, which their fixture empties
 * before and after each test. Between them, the clock test covers the step from monotonic event
 * times to wall-clock time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "scroll_input/scroll_monitor.hpp"
#include "scroll_input/scroll_samples.hpp"
#include "support/test_app.hpp"

namespace tessmarch::scroll_input {
namespace {

using nlohmann::json;
using testing_support::TestApp;

constexpr std::int64_t kWindow = 1;
// In milliseconds. Doubles of this size lie about 0.00024 apart, so the 8.001 used below stays
// distinct from 8.
constexpr double kAt = 1'700'000'000'000.0;

struct MatchCase {
  const char* name;
  std::vector<ScrollSample> samples;
  double asked;
  // Empty when no sample matches, otherwise the precise flag of the one that does.
  std::optional<bool> answer;
};

std::vector<ScrollSample> ring_of_600() {
  // The oldest 88 samples (precise, right at the asked time) fall out of the ring.
  std::vector<ScrollSample> samples;
  // With room for 512, the first 88 of 600 are pushed out. The kept ones run from kAt + 1088 to
  // kAt + 1599, so asking for kAt finds nothing, while a ring that kept too much would answer
  // true.
  for (int i = 0; i < 600; ++i) samples.push_back({kWindow, i < 88 ? kAt : kAt + 1000.0 + i, i < 88});
  return samples;
}

// The limit of 8 ms is inclusive. At an equal distance of 3 ms the sample recorded first wins, and
// a later one takes over only when closer, here at 2 ms. NaN compares false with everything, so a
// mere "further than 8" test would let it through.
const MatchCase kMatchCases[] = {
    {"NoSamples", {}, kAt, std::nullopt},
    {"OnlyTheNewest512AreSearched", ring_of_600(), kAt, std::nullopt},
    {"TheNewestOfSixHundredStillMatches", ring_of_600(), kAt + 1599.0, false},
    {"EqualDistancesGoToTheOlder", {{kWindow, kAt - 3, true}, {kWindow, kAt + 3, false}}, kAt, true},
    {"ACloserLaterSampleWins", {{kWindow, kAt - 3, true}, {kWindow, kAt + 2, false}}, kAt, false},
    {"EightMillisecondsAwayMatches", {{kWindow, kAt + 8, true}}, kAt, true},
    {"JustOverEightDoesNot", {{kWindow, kAt + 8.001, true}}, kAt, std::nullopt},
    {"AnotherWindowNeverMatches", {{kWindow + 1, kAt, true}}, kAt, std::nullopt},
    {"InfinityIsNoTime", {{kWindow, kAt, true}}, std::numeric_limits<double>::infinity(), std::nullopt},
    {"NaNIsNoTime", {{kWindow, kAt, true}}, std::numeric_limits<double>::quiet_NaN(), std::nullopt},
};

class MatchingSource : public testing::TestWithParam<MatchCase> {};

TEST_P(MatchingSource, AnswersTheClosestSampleOfTheWindow) {
  const auto& c = GetParam();
  Guarded<SampleRing> ring;
  for (const auto& sample : c.samples) record_scroll_sample(ring, sample);
  auto answer = ring.with([&](const SampleRing& r) {
    EXPECT_LE(r.size(), kMaxSamples);
    return matching_source(r, kWindow, c.asked);
  });
  // Two layers: this is the result of reaching the ring, and the value inside it is the match,
  // which may itself be empty.
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, c.answer);
}

INSTANTIATE_TEST_SUITE_P(Cases, MatchingSource, testing::ValuesIn(kMatchCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(EventClock, MonotonicEventTimesBecomeWallClock) {
  // The wall clock's lead over the monotonic one, bounded from both sides: a reading of the
  // monotonic clock after the wall's gives at most the lead, one before it at least. Time taken
  // off the processor between readings widens the bounds instead of failing the test.
  const double wall_first = clock_ms(CLOCK_REALTIME);
  const double monotonic_after = clock_ms(CLOCK_MONOTONIC);
  // Set 40 ms back so that it counts as past, and cut to whole milliseconds like a real event
  // time.
  const auto event_time = static_cast<std::uint32_t>(monotonic_after - 40.0);
  const double answer = wall_clock_ms_of_event(event_time);
  const double monotonic_before = clock_ms(CLOCK_MONOTONIC);
  const double wall_last = clock_ms(CLOCK_REALTIME);
  // For example, with the wall clock at 1,000,000 and the monotonic one at 5,000, event 4,960
  // becomes 999,960, a lead of 995,000.
  const double lead = answer - static_cast<double>(event_time);
  EXPECT_GE(lead, wall_first - monotonic_after - 1.0);
  EXPECT_LE(lead, wall_last - monotonic_before + 1.0);
  // No time, or one that has not happened yet: the receipt time.
  EXPECT_NEAR(wall_clock_ms_of_event(0), clock_ms(CLOCK_REALTIME), 1000.0);
  // A minute ahead is far outside the tolerance of one second, so a plain conversion would fail
  // here.
  EXPECT_NEAR(wall_clock_ms_of_event(static_cast<std::uint32_t>(clock_ms(CLOCK_MONOTONIC) + 60'000.0)),
              clock_ms(CLOCK_REALTIME), 1000.0);
}

class MapScrollSource : public testing::Test {
 protected:
  // SAMPLES outlives each test, and leftovers at the same time could answer for this one. If
  // connecting fails, the fatal check keeps the test body from running.
  void SetUp() override {
    (void)SAMPLES.with([](SampleRing& r) { r.clear(); });
    app_.shell().add_window("main");
    app_.shell().add_window("other");
    ASSERT_TRUE(connect_scroll_monitor(app_.shell()));
  }
  // Also protects tests outside this fixture: the last one asks for kAt and expects null, which
  // the sample from NeverFails could spoil.
  void TearDown() override {
    (void)SAMPLES.with([](SampleRing& r) { r.clear(); });
  }
  std::int64_t number_of(const std::string& label) { return *app_.shell().window_number(label); }
  shell::InvokeReply ask(double at, const std::string& label = "main") {
    return app_.call("map_scroll_source", json{{"timestampMs", at}}, label);
  }
  TestApp app_;
};

TEST_F(MapScrollSource, AnswersFromTheCallingWindowsEvents) {
  // The event just arrived, stamped with the monotonic clock as the server stamps it.
  timespec mono{};
  ::clock_gettime(CLOCK_MONOTONIC, &mono);
  const auto time_ms = static_cast<std::uint32_t>(mono.tv_sec * 1000 + mono.tv_nsec / 1'000'000);
  // Both windows get the same time with opposite flags, so only the calling window can tell the
  // answers apart.
  app_.shell().deliver_scroll({number_of("main"), time_ms, false});
  app_.shell().deliver_scroll({number_of("other"), time_ms, true});
  const double at = wall_clock_ms_of_event(time_ms);

  auto main = ask(at);
  ASSERT_TRUE(main.ok);
  EXPECT_EQ(main.value, json(false));
  auto other = ask(at, "other");
  ASSERT_TRUE(other.ok);
  EXPECT_EQ(other.value, json(true));
  auto far = ask(at + 500);
  ASSERT_TRUE(far.ok);
  EXPECT_TRUE(far.value.is_null());
}

// A matching sample is in place from the start, so each null comes from the arranged trouble and
// not from an empty ring.
TEST_F(MapScrollSource, NeverFails) {
  (void)SAMPLES.with([&](SampleRing& r) { r.push_back({number_of("main"), kAt, true}); });
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::optional<std::string> label;
  };
  const Case cases[] = {
      {"refused post", [&] { app_.shell().refuse_posts(true); }, "main"},
      {"closed channel", [&] { app_.shell().discard_posts(true); }, "main"},
      {"window gone before the answer", [] {}, "closed"},
      {"no window", [] {}, std::nullopt},
  };
  for (const auto& c : cases) {
    c.arrange();
    auto reply = app_.shell().call("map_scroll_source", json{{"timestampMs", kAt}}, c.label);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_TRUE(reply->ok) << c.name;
    EXPECT_TRUE(reply->value.is_null()) << c.name << " " << reply->value.dump();
    // The cases share one app, so both switches go back before the next case.
    app_.shell().refuse_posts(false);
    app_.shell().discard_posts(false);
  }
  // The same time asked properly does match.
  auto matched = ask(kAt);
  EXPECT_EQ(matched.value, json(true));
}

TEST(ScrollMonitor, AShellWithoutScrollEventsRunsOnWithoutSamples) {
  TestApp app;
  // Has to come before connecting, which then answers false; the command must still reply with
  // null and no error.
  app.shell().set_scroll_events_observable(false);
  EXPECT_FALSE(connect_scroll_monitor(app.shell()));
  app.shell().add_window("main");
  auto reply = app.call("map_scroll_source", json{{"timestampMs", kAt}});
  ASSERT_TRUE(reply.ok);
  EXPECT_TRUE(reply.value.is_null());
}

}  // namespace
}  // namespace tessmarch::scroll_input
