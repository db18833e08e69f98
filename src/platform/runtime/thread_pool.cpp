#include "platform/runtime/thread_pool.hpp"

#include <pthread.h>

#include <algorithm>
#include <cassert>

namespace tessmarch::runtime {

ThreadPool::ThreadPool(ThreadPoolOptions options) : options_(std::move(options)) {
  assert(options_.max_threads >= 1 && options_.min_threads <= options_.max_threads);
}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  std::list<std::thread> all;
  {
    std::lock_guard lock(mutex_);
    all.splice(all.end(), threads_);
    all.splice(all.end(), finished_);
  }
  for (auto& t : all) t.join();
}

void ThreadPool::post(std::function<void()> job) {
  std::unique_lock lock(mutex_);
  assert(!stopping_);
  jobs_.push_back(std::move(job));
  reap_finished_locked();
  if (idle_ < jobs_.size() && live_ < options_.max_threads) {
    ++live_;
    threads_.emplace_back([this] { worker_loop(); });
    return;
  }
  lock.unlock();
  wake_.notify_one();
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

void ThreadPool::worker_loop() {
  if (!options_.name.empty()) {
    auto name = options_.name.substr(0, 15);
    pthread_setname_np(pthread_self(), name.c_str());
  }
  std::unique_lock lock(mutex_);
  for (;;) {
    if (jobs_.empty()) {
      if (stopping_) break;
      ++idle_;
      bool woke = wake_.wait_for(lock, options_.keep_alive,
                                 [this] { return stopping_ || !jobs_.empty(); });
      --idle_;
      if (!woke && live_ > options_.min_threads) break;
      continue;
    }
    auto job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    job();
    job = nullptr;  // free what the job owned before taking the lock again
    lock.lock();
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
