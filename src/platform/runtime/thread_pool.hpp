// An elastic pool of joined threads: it grows while every thread is busy, up to a
// cap, and idle threads beyond the minimum leave after a keep-alive. Both the
// worker pool of command tasks and the blocking pool of file jobs are one of these.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace tessmarch::runtime {

struct ThreadPoolOptions {
  std::string name;
  std::size_t min_threads = 1;
  std::size_t max_threads = 8;
  std::chrono::milliseconds keep_alive{10'000};
  // How long a thread that has just finished a job keeps looking for the next one
  // before it sleeps; one thread at a time does. Zero sleeps at once.
  std::chrono::microseconds spin{0};
};

class ThreadPool {
 public:
  explicit ThreadPool(ThreadPoolOptions options);
  ~ThreadPool();  // runs every queued job, then joins every thread

  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  void post(std::function<void()> job);

  // Runs `fn` on the pool; the future is its join handle. Dropping the future does
  // not cancel the job: it runs to its end and frees what it owns only then.
  template <class Fn>
  auto spawn(Fn&& fn) -> std::future<std::invoke_result_t<Fn>> {
    using R = std::invoke_result_t<Fn>;
    struct Spawned {
      std::optional<std::decay_t<Fn>> fn;
      std::promise<R> answer;
    };
    auto spawned = std::make_shared<Spawned>();
    spawned->fn.emplace(std::forward<Fn>(fn));
    auto future = spawned->answer.get_future();
    post([this, spawned] {
      using Value = std::conditional_t<std::is_void_v<R>, bool, R>;
      std::optional<Value> value;
      std::exception_ptr failed;
      try {
        if constexpr (std::is_void_v<R>) {
          (*spawned->fn)();
          value.emplace(true);
        } else {
          value.emplace((*spawned->fn)());
        }
      } catch (...) {
        failed = std::current_exception();
      }
      // What the job owns is freed before its caller learns the answer, and this
      // thread counts as looking for work from then on: the caller's next job,
      // posted as soon as it wakes, is left for it instead of waking another.
      spawned->fn.reset();
      announce_idle();
      if (failed) {
        spawned->answer.set_exception(failed);
      } else if constexpr (std::is_void_v<R>) {
        spawned->answer.set_value();
      } else {
        spawned->answer.set_value(std::move(*value));
      }
    });
    return future;
  }

  // Called by a job of this pool when all that is left of it is to answer its
  // caller, nothing slow: its thread counts as free from here on, so the job the
  // caller posts as soon as it has the answer is left for it, not handed to
  // another thread that must be woken or made. Elsewhere it does nothing.
  void announce_idle();

  std::size_t thread_count() const;

 private:
  struct Sleeper {
    std::condition_variable wake;
    bool woken = false;
  };

  void worker_loop();
  // Looks for a job without the lock until the spin time is over; true when one came.
  bool spin_for_job();
  void reap_finished_locked();

  ThreadPoolOptions options_;
  mutable std::mutex mutex_;
  std::deque<std::function<void()>> jobs_;
  // jobs_.size(), for a spinning thread to watch without the lock.
  std::atomic<std::size_t> queued_{0};
  // The most recently idle thread is woken first: its stack and caches are warm,
  // and the others stay asleep long enough to leave after the keep-alive.
  // Shared with whoever wakes the thread, who notifies after letting go of the lock.
  std::vector<std::shared_ptr<Sleeper>> sleepers_;
  std::size_t spinning_ = 0;
  // Threads whose job announced it is about to end (announce_idle).
  std::size_t finishing_ = 0;
  std::list<std::thread> threads_;
  std::list<std::thread> finished_;
  std::size_t live_ = 0;
  bool stopping_ = false;
};

}  // namespace tessmarch::runtime
