#include "platform/gtk/page_recovery_state.hpp"

namespace tessmarch::gtk {

RecoveryStep next_recovery_step(PageRecoveryState& state, std::chrono::steady_clock::time_point now) {
  RecoveryStep step;
  if (!state.committed_since_reload) {
    // The reload itself failed to start (its new process ended first): the same reload again.
    if (++state.unstarted_reloads > kUnstartedReloadLimit) return step;
    step.again = state.last_again;
  } else {
    state.unstarted_reloads = 0;
    step.again = state.ended_at && now - *state.ended_at < kRepeatWindow;
  }
  step.reload = true;
  state.ended_at = now;
  state.committed_since_reload = false;
  state.last_again = step.again;
  return step;
}

}  // namespace tessmarch::gtk
