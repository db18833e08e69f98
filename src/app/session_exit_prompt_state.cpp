/*
 * Grants, renews and drops one expiring lease; expiry is judged only when someone claims, so no
 * timer runs.
 */
#include "app/session_exit_prompt_state.hpp"

#include <chrono>

namespace tessmarch::app {

SessionExitPromptState::SessionExitPromptState(Clock clock) : clock_(std::move(clock)) {}

std::uint64_t SessionExitPromptState::system_clock_ms() {
  auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
  return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

Result<bool> SessionExitPromptState::claim(const std::string& owner) {
  const std::uint64_t now = clock_();
  return lease_.with([&](std::optional<Lease>& lease) {
    // A lease taken at 1000 expires at 16000: another owner is refused at 15999 and granted at
    // 16000. The holder itself is not refused and gets a fresh term.
    if (lease && lease->expires_at_ms > now && lease->owner != owner) return false;
    lease = Lease{owner, now + kLeaseMs};
    return true;
  });
}

Result<void> SessionExitPromptState::release(const std::string& owner) {
  return lease_.with([&](std::optional<Lease>& lease) {
    if (lease && lease->owner == owner) lease.reset();
  });
}

}  // namespace tessmarch::app
