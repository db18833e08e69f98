// Calls that run when their deadline passes, on one thread of the timer's own,
// unless they are cancelled first. For answering a caller at its deadline without
// a thread of its own waiting for it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace tessmarch::runtime {

class DeadlineTimer {
 public:
  using Clock = std::chrono::steady_clock;
  using Id = std::uint64_t;

  DeadlineTimer() = default;
  ~DeadlineTimer();  // drops what has not fired and joins the thread
  DeadlineTimer(const DeadlineTimer&) = delete;
  DeadlineTimer& operator=(const DeadlineTimer&) = delete;

  // Runs `fire` at `when` (on the timer's thread, outside its lock).
  Id at(Clock::time_point when, std::function<void()> fire);
  // True when the call had not run yet; it never runs then.
  bool cancel(Id id);

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::map<std::pair<Clock::time_point, Id>, std::function<void()>> due_;
  std::map<Id, Clock::time_point> when_;
  // When the thread wakes next on its own; a later deadline needs no wake-up.
  Clock::time_point planned_ = Clock::time_point::min();
  Id next_id_ = 1;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace tessmarch::runtime
