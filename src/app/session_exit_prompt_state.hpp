// The session-exit lease: which window may ask the user about the session while
// all windows run their exit flow. One lease at most; it lasts 15 seconds.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/guarded.hpp"
#include "platform/result.hpp"

namespace tessmarch::app {

class SessionExitPromptState {
 public:
  static constexpr std::uint64_t kLeaseMs = 15'000;
  // Wall-clock milliseconds since 1970; a clock before 1970 counts as 0.
  using Clock = std::function<std::uint64_t()>;

  explicit SessionExitPromptState(Clock clock = system_clock_ms);

  // True when `owner` now holds the lease (granted or renewed); false when another
  // owner holds an unexpired one.
  Result<bool> claim(const std::string& owner);
  // Removes the lease when `owner` holds it, expired or not.
  Result<void> release(const std::string& owner);

  struct Lease {
    std::string owner;
    std::uint64_t expires_at_ms = 0;
  };
  Result<std::optional<Lease>> current() { return lease_.with([](auto& l) { return l; }); }
  Guarded<std::optional<Lease>>& guarded_for_tests() { return lease_; }

  static std::uint64_t system_clock_ms();

 private:
  Clock clock_;
  Guarded<std::optional<Lease>> lease_;
};

}  // namespace tessmarch::app
