// The async runtime: worker threads for command tasks and a blocking pool for file
// jobs. Command tasks may wait (for gates, for jobs); the pools grow to keep the
// rest of the program moving while they do.
#pragma once

#include <chrono>
#include <future>
#include <memory>
#include <mutex>

#include "platform/result.hpp"
#include "platform/runtime/thread_pool.hpp"

namespace tessmarch::http {
class StreamLoop;
}

namespace tessmarch::runtime {

class Runtime {
 public:
  Runtime();
  ~Runtime();  // blocking pool outlives the workers that wait on it

  ThreadPool& workers() { return workers_; }
  ThreadPool& blocking() { return blocking_; }
  // The HTTP I/O thread, started on first use; the error says why it could not start.
  Result<http::StreamLoop*> streams();

  template <class Fn>
  auto spawn_blocking(Fn&& fn) {
    return blocking_.spawn(std::forward<Fn>(fn));
  }

 private:
  ThreadPool blocking_;
  // Between the two pools: it ends after the workers that start exchanges on it,
  // and its sinks answer calls before anything else of the shell goes away.
  std::mutex streams_mutex_;
  std::unique_ptr<http::StreamLoop> streams_;
  ThreadPool workers_;
};

// Waits for a join handle until the deadline; false when it passed first.
template <class T, class Clock, class Duration>
bool wait_until(std::future<T>& handle, std::chrono::time_point<Clock, Duration> deadline) {
  return handle.wait_until(deadline) == std::future_status::ready;
}

}  // namespace tessmarch::runtime
