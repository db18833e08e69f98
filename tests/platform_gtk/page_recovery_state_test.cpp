/*
 * Checks what is decided when a page's process ends: whether to reload, and whether this counts as
 * ending again. A state object carries the history between calls, and a committed page must be
 * noted in it between two ends. Times are passed in, so minutes can go by without waiting.
 */
#include "platform/gtk/page_recovery_state.hpp"

#include <gtest/gtest.h>

namespace tessmarch::gtk {
namespace {

using std::chrono::seconds;
using Clock = std::chrono::steady_clock;

TEST(PageRecovery, AFirstEndReopensTheDocument) {
  PageRecoveryState state;
  const auto step = next_recovery_step(state, Clock::now());
  EXPECT_TRUE(step.reload);
  EXPECT_FALSE(step.again);
}

TEST(PageRecovery, AnEndSoonAfterARecoveredPageLoadedIsAnEndAgain) {
  PageRecoveryState state;
  const auto start = Clock::now();
  next_recovery_step(state, start);
  // Without this note the next end would count as a reload that never started, and not as a second
  // end.
  note_page_committed(state);
  // Ten seconds after the first end counts as again. The later end at 200 seconds comes 190 after
  // this one and does not.
  EXPECT_TRUE(next_recovery_step(state, start + seconds(10)).again);
  note_page_committed(state);
  // Long after, the page is trusted with its document again.
  EXPECT_FALSE(next_recovery_step(state, start + seconds(200)).again);
}

TEST(PageRecovery, AReloadThatNeverStartedIsTriedAgainAsItWasThenLeft) {
  PageRecoveryState state;
  const auto start = Clock::now();
  next_recovery_step(state, start);
  for (int attempt = 1; attempt <= kUnstartedReloadLimit; ++attempt) {
    const auto step = next_recovery_step(state, start + seconds(attempt));
    EXPECT_TRUE(step.reload) << attempt;
    EXPECT_FALSE(step.again) << "the document did not end a page that never loaded";
  }
  // The first end and the permitted retries have all asked for a reload; one more end gets none.
  EXPECT_FALSE(next_recovery_step(state, start + seconds(9)).reload);
}

TEST(PageRecovery, ACommittedPageStartsTheCountOfUnstartedReloadsAfresh) {
  PageRecoveryState state;
  const auto start = Clock::now();
  next_recovery_step(state, start);
  next_recovery_step(state, start + seconds(1));
  note_page_committed(state);
  // One unstarted reload was counted before the page committed. If that count were kept, the loop
  // below would reach the limit one attempt early.
  next_recovery_step(state, start + seconds(100));
  for (int attempt = 1; attempt <= kUnstartedReloadLimit; ++attempt)
    EXPECT_TRUE(next_recovery_step(state, start + seconds(100 + attempt)).reload);
}

}  // namespace
}  // namespace tessmarch::gtk
