// Guarded<T>: a value behind a mutex that stays poisoned once an exception has
// unwound while it was held, so later users learn that its invariants may be broken.
#pragma once

#include <mutex>
#include <type_traits>
#include <utility>

#include "platform/result.hpp"

namespace tessmarch {

inline constexpr char kPoisonedLock[] = "poisoned lock: another task failed inside";

template <class T>
class Guarded {
 public:
  template <class... Args>
  explicit Guarded(Args&&... args) : value_(std::forward<Args>(args)...) {}

  Guarded(const Guarded&) = delete;
  Guarded& operator=(const Guarded&) = delete;

  // Runs `fn` with the value while holding the lock. A poisoned lock answers the
  // poisoned-lock error without running `fn`; an exception from `fn` poisons the
  // lock and is passed on.
  template <class Fn>
  auto with(Fn&& fn) -> Result<std::invoke_result_t<Fn, T&>> {
    using R = std::invoke_result_t<Fn, T&>;
    std::lock_guard lock(mutex_);
    if (poisoned_) return Error(kPoisonedLock);
    try {
      if constexpr (std::is_void_v<R>) {
        fn(value_);
        return Result<void>();
      } else {
        return fn(value_);
      }
    } catch (...) {
      poisoned_ = true;
      throw;
    }
  }

  bool is_poisoned() const {
    std::lock_guard lock(mutex_);
    return poisoned_;
  }

 private:
  mutable std::mutex mutex_;
  bool poisoned_ = false;
  T value_;
};

}  // namespace tessmarch
