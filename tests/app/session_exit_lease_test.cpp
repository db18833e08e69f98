/*
 * Runs the session-exit lease through tables of timed claims and releases and checks who holds it
 * at the end. Each case builds a fresh state whose clock reads a local variable, so the steps set
 * the time themselves and nothing has to wait. A separate test throws while the state's lock is
 * held and checks that claim and release then answer with an error instead of a grant.
 */
#include "app/session_exit_prompt_state.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tessmarch::app {
namespace {

struct Step {
  enum Op { kClaim, kRelease } op;
  const char* owner;
  std::uint64_t at_ms;
  bool expected_grant;  // for claims
};

struct LeaseCase {
  const char* name;
  std::vector<Step> steps;
  const char* final_owner;  // "" for no lease
};

// A lease lasts 15'000 ms from its last grant, and the end itself is already free: claimed at
// 1'000, it refuses "b" at 15'999 and yields at 16'000. A renewal restarts the count, so one at
// 15'000 holds until 29'999 and is open at 30'000.
const std::vector<LeaseCase> kCases = {
    {"FirstClaimSucceeds", {{Step::kClaim, "a", 1'000, true}}, "a"},
    {"SecondWindowWithinLeaseIsRefused", {{Step::kClaim, "a", 1'000, true}, {Step::kClaim, "b", 15'999, false}}, "a"},
    {"AfterReleaseTheOtherGetsIt",
     {{Step::kClaim, "a", 1'000, true}, {Step::kClaim, "b", 2'000, false}, {Step::kRelease, "a", 3'000, false},
      {Step::kClaim, "b", 4'000, true}},
     "b"},
    {"ExpiredLeaseIsTakenOver", {{Step::kClaim, "a", 1'000, true}, {Step::kClaim, "b", 16'000, true}}, "b"},
    {"HolderRenewsAfter14Seconds",
     {{Step::kClaim, "a", 1'000, true}, {Step::kClaim, "a", 15'000, true}, {Step::kClaim, "b", 29'999, false},
      {Step::kClaim, "b", 30'000, true}},
     "b"},
    {"ReleaseByAnotherLeavesTheLease", {{Step::kClaim, "a", 1'000, true}, {Step::kRelease, "b", 2'000, false}}, "a"},
    {"HolderReleasesAnExpiredLease", {{Step::kClaim, "a", 1'000, true}, {Step::kRelease, "a", 90'000, false}}, ""},
    {"ReleaseWithoutALease", {{Step::kRelease, "a", 1'000, false}}, ""},
    {"OwnersCompareByteWise", {{Step::kClaim, "Main", 1'000, true}, {Step::kClaim, "main", 2'000, false}}, "Main"},
};

void PrintTo(const LeaseCase& c, std::ostream* os) { *os << c.name; }

class Lease : public ::testing::TestWithParam<LeaseCase> {};

TEST_P(Lease, FollowsItsStateTable) {
  std::uint64_t now = 0;
  // The clock captures `now` by reference, so assigning it before a step moves the time the state
  // sees.
  SessionExitPromptState state([&] { return now; });
  for (const auto& step : GetParam().steps) {
    now = step.at_ms;
    if (step.op == Step::kClaim) {
      auto granted = state.claim(step.owner);
      // The outer result tells whether the lock could be used, the inner bool whether the lease
      // was granted; a refusal is still a success here.
      ASSERT_TRUE(granted);
      EXPECT_EQ(*granted, step.expected_grant) << step.owner << " at " << step.at_ms;
    } else {
      ASSERT_TRUE(state.release(step.owner));
    }
  }
  auto lease = *state.current();
  EXPECT_EQ(lease ? lease->owner : "", GetParam().final_owner);
}

INSTANTIATE_TEST_SUITE_P(Cases, Lease, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(LeaseLock, PoisonedStateAnswersThePoisonText) {
  SessionExitPromptState state([] { return std::uint64_t{5}; });
  EXPECT_THROW((void)state.guarded_for_tests().with([](auto&) { throw std::runtime_error("crash"); }),
               std::runtime_error);
  auto claim = state.claim("a");
  ASSERT_FALSE(claim);
  EXPECT_EQ(claim.error().message, "poisoned lock: another task failed inside");
  auto release = state.release("a");
  ASSERT_FALSE(release);
  EXPECT_EQ(release.error().message, "poisoned lock: another task failed inside");
}

}  // namespace
}  // namespace tessmarch::app
