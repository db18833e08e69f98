// The async runtime: worker threads for command tasks and a blocking pool for file
// jobs. Command tasks may wait (for gates, for jobs); the pools grow to keep the
// rest of the program moving while they do.
#pragma once

#include <chrono>
#include <future>

#include "platform/runtime/thread_pool.hpp"

namespace tessmarch::runtime {

class Runtime {
 public:
  Runtime();
  ~Runtime() = default;  // blocking pool outlives the workers that wait on it

  ThreadPool& workers() { return workers_; }
  ThreadPool& blocking() { return blocking_; }

  template <class Fn>
  auto spawn_blocking(Fn&& fn) {
    return blocking_.spawn(std::forward<Fn>(fn));
  }

 private:
  ThreadPool blocking_;
  ThreadPool workers_;
};

// Waits for a join handle until the deadline; false when it passed first.
template <class T, class Clock, class Duration>
bool wait_until(std::future<T>& handle, std::chrono::time_point<Clock, Duration> deadline) {
  return handle.wait_until(deadline) == std::future_status::ready;
}

}  // namespace tessmarch::runtime
