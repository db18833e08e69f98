// When a window's page ends unexpectedly: whether to load it again, and whether as a page that
// ended again soon after a reload (which then does not reopen what may have ended it).
#pragma once

#include <chrono>
#include <optional>

namespace tessmarch::gtk {

struct PageRecoveryState {
  std::optional<std::chrono::steady_clock::time_point> ended_at;
  // A reload whose page never committed ended on its own start, not on the document.
  bool committed_since_reload = true;
  bool last_again = false;
  int unstarted_reloads = 0;
};

struct RecoveryStep {
  bool reload = false;
  bool again = false;
};

// A page that ends again this soon after its reload is not reopened with its document.
inline constexpr auto kRepeatWindow = std::chrono::seconds(60);
// Reloads that end before their page commits are tried this many times, then left.
inline constexpr int kUnstartedReloadLimit = 3;

RecoveryStep next_recovery_step(PageRecoveryState& state, std::chrono::steady_clock::time_point now);

// Called when a page of the window commits.
inline void note_page_committed(PageRecoveryState& state) { state.committed_since_reload = true; }

}  // namespace tessmarch::gtk
