/*
 * Brings a cancel to its generation in either order: a registered one is cancelled through its
 * token, and an unknown id is remembered.
 */
#include "ai/registry.hpp"

namespace tessmarch::ai {

void CancelToken::cancel() {
  cancelled_.store(true);
  std::function<void()> waker;
  {
    std::lock_guard lock(waker_mutex_);
    // Copied so that the waker runs without the mutex and may itself call set_waker.
    waker = waker_;
  }
  if (waker) waker();
}

void CancelToken::set_waker(std::function<void()> waker) {
  {
    std::lock_guard lock(waker_mutex_);
    waker_ = waker;
  }
  if (cancelled_.load() && waker) waker();
}

Guarded<ActiveRequests>& active_requests() {
  static Guarded<ActiveRequests> requests;
  return requests;
}

Guarded<EarlyCancels>& early_cancels() {
  static Guarded<EarlyCancels> cancels;
  return cancels;
}

void cancel_request(std::string_view request_id) {
  std::shared_ptr<CancelToken> token;
  // An unusable registry leaves nothing to cancel.
  (void)active_requests().with([&](ActiveRequests& active) {
    if (auto it = active.find(request_id); it != active.end()) {
      token = it->second;
      return;
    }
    (void)early_cancels().with([&](EarlyCancels& early) {
      // Still under the lock of the active requests, so the registry cannot change between the
      // failed lookup and this insertion.
      if (early.size() >= kEarlyCancelLimit) early.clear();
      early.emplace(request_id);
    });
  });
  // Woken outside the lock: the waker reaches into the HTTP thread.
  if (token) token->cancel();
}

}  // namespace tessmarch::ai
