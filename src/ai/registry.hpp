// Which generations are running, by request id, and the cancels that came before
// their generation did. Both are process-wide; when both are needed they are
// locked ACTIVE_REQUESTS first, and neither is held across a wait.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "platform/guarded.hpp"

namespace tessmarch::ai {

// One per generation. The flag is never cleared; the waker is how a canceller
// reaches a generation that is waiting on the network.
class CancelToken {
 public:
  bool is_cancelled() const { return cancelled_.load(); }
  // Sets the flag first, then wakes.
  void cancel();
  // Stores the waker, then reads the flag again, so a cancel that came in between
  // is not lost: it wakes at once.
  void set_waker(std::function<void()> waker);

 private:
  std::atomic<bool> cancelled_{false};
  std::mutex waker_mutex_;
  std::function<void()> waker_;
};

using ActiveRequests = std::map<std::string, std::shared_ptr<CancelToken>, std::less<>>;
using EarlyCancels = std::set<std::string, std::less<>>;

Guarded<ActiveRequests>& active_requests();
Guarded<EarlyCancels>& early_cancels();

// Emptied whenever an id is to be added while it holds this many.
inline constexpr std::size_t kEarlyCancelLimit = 1024;

// The body of `ai_cancel`: cancels the registered generation, or remembers the id
// for one that has not registered yet.
void cancel_request(std::string_view request_id);

}  // namespace tessmarch::ai
