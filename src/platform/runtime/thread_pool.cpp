#include "platform/runtime/thread_pool.hpp"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <cassert>
#include <utility>

namespace tessmarch::runtime {

namespace {

inline void cpu_relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// The pool whose worker this thread is, and whether its running job announced
// its end.
thread_local ThreadPool* t_pool = nullptr;
thread_local bool t_announced = false;

}  // namespace

ThreadPool::ThreadPool(ThreadPoolOptions options) : options_(std::move(options)) {
  assert(options_.max_threads >= 1 && options_.min_threads <= options_.max_threads);
}

ThreadPool::~ThreadPool() {
  std::list<std::thread> all;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    for (auto& sleeper : sleepers_) sleeper->wake.notify_one();
    all.splice(all.end(), threads_);
    all.splice(all.end(), finished_);
  }
  for (auto& t : all) t.join();
}

void ThreadPool::post(std::function<void()> job) {
  std::unique_lock lock(mutex_);
  assert(!stopping_);
  jobs_.push_back(std::move(job));
  queued_.store(jobs_.size(), std::memory_order_release);
  reap_finished_locked();
  // A thread that is looking for work takes it without being woken.
  if (spinning_ + finishing_ >= jobs_.size()) return;
  if (!sleepers_.empty()) {
    auto next = std::move(sleepers_.back());
    sleepers_.pop_back();
    next->woken = true;
    // After the lock is let go: a thread woken under it would at once wait for it
    // again. The shared sleeper outlives the thread if the thread ends meanwhile.
    lock.unlock();
    next->wake.notify_one();
    return;
  }
  if (live_ < options_.max_threads) {
    ++live_;
    threads_.emplace_back([this] { worker_loop(); });
  }
}

void ThreadPool::announce_idle() {
  if (t_pool != this || t_announced) return;
  std::lock_guard lock(mutex_);
  ++finishing_;
  t_announced = true;
}

std::size_t ThreadPool::thread_count() const {
  std::lock_guard lock(mutex_);
  return live_;
}

void ThreadPool::reap_finished_locked() {
  // Threads that left on keep-alive are joined here, never detached.
  for (auto& t : finished_) t.join();
  finished_.clear();
}

bool ThreadPool::spin_for_job() {
  const auto until = std::chrono::steady_clock::now() + options_.spin;
  for (;;) {
    for (int i = 0; i < 64; ++i) {
      if (queued_.load(std::memory_order_acquire) != 0) return true;
      cpu_relax();
    }
    // The caller woken by the job's answer is often queued on this very core: a
    // spin that keeps it would hold back the next job it is about to post.
    sched_yield();
    if (std::chrono::steady_clock::now() >= until) return false;
  }
}

void ThreadPool::worker_loop() {
  if (!options_.name.empty()) {
    auto name = options_.name.substr(0, 15);
    pthread_setname_np(pthread_self(), name.c_str());
  }
  t_pool = this;
  std::unique_lock lock(mutex_);
  bool just_worked = false;
  for (;;) {
    if (!jobs_.empty()) {
      auto job = std::move(jobs_.front());
      jobs_.pop_front();
      queued_.store(jobs_.size(), std::memory_order_release);
      lock.unlock();
      job();
      job = nullptr;  // free what the job owned before taking the lock again
      lock.lock();
      if (std::exchange(t_announced, false)) --finishing_;
      just_worked = true;
      continue;
    }
    if (stopping_) break;
    // The next job often follows at once (the reply just given asks for more):
    // catching it awake saves the wake-up of a sleeping thread.
    if (just_worked && options_.spin.count() > 0 && spinning_ == 0) {
      just_worked = false;
      ++spinning_;
      lock.unlock();
      spin_for_job();
      lock.lock();
      --spinning_;
      continue;
    }
    just_worked = false;
    auto me = std::make_shared<Sleeper>();
    sleepers_.push_back(me);
    const bool woke =
        me->wake.wait_for(lock, options_.keep_alive, [&] { return me->woken || stopping_; });
    if (!me->woken) sleepers_.erase(std::find(sleepers_.begin(), sleepers_.end(), me));
    if (!woke && live_ > options_.min_threads) break;
  }
  --live_;
  if (!stopping_) {
    // Hand our own std::thread to the finished list so a later post joins it.
    auto self = std::find_if(threads_.begin(), threads_.end(),
                             [](const std::thread& t) { return t.get_id() == std::this_thread::get_id(); });
    if (self != threads_.end()) finished_.splice(finished_.end(), threads_, self);
  }
}

}  // namespace tessmarch::runtime
