#include "platform/runtime/deadline_timer.hpp"

#include <pthread.h>

namespace tessmarch::runtime {

DeadlineTimer::~DeadlineTimer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

DeadlineTimer::Id DeadlineTimer::at(Clock::time_point when, std::function<void()> fire) {
  bool notify = false;
  Id id;
  {
    std::lock_guard lock(mutex_);
    id = next_id_++;
    due_.emplace(std::make_pair(when, id), std::move(fire));
    when_.emplace(id, when);
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    // Deadlines mostly come in order: only one earlier than the thread's own
    // wake-up needs to wake it.
    notify = when < planned_;
  }
  if (notify) wake_.notify_one();
  return id;
}

bool DeadlineTimer::cancel(Id id) {
  std::function<void()> dropped;
  std::lock_guard lock(mutex_);
  auto found = when_.find(id);
  if (found == when_.end()) return false;
  auto entry = due_.find({found->second, id});
  dropped = std::move(entry->second);
  due_.erase(entry);
  when_.erase(found);
  return true;
}

void DeadlineTimer::run() {
  pthread_setname_np(pthread_self(), "tm-deadlines");
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    const auto now = Clock::now();
    if (!due_.empty() && due_.begin()->first.first <= now) {
      auto first = due_.begin();
      auto fire = std::move(first->second);
      when_.erase(first->first.second);
      due_.erase(first);
      lock.unlock();
      fire();
      fire = nullptr;
      lock.lock();
      continue;
    }
    // A cancelled call leaves the plan as it was: the thread wakes once more for
    // nothing rather than being woken for every new, later deadline.
    if (due_.empty()) {
      planned_ = Clock::time_point::max();
      wake_.wait(lock);
    } else {
      planned_ = due_.begin()->first.first;
      wake_.wait_until(lock, planned_);
    }
    planned_ = Clock::time_point::min();
  }
}

}  // namespace tessmarch::runtime
