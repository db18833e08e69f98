#include "platform/runtime/fair_semaphore.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/deadline_timer.hpp"
#include "platform/runtime/runtime.hpp"

namespace tessmarch::runtime {
namespace {

using namespace std::chrono_literals;

// Waits, without sleeping a fixed time, until `done` holds.
template <class Pred>
bool eventually(Pred done, std::chrono::milliseconds limit = 10s) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

TEST(FairSemaphore, GrantsPermitsInArrivalOrder) {
  FairSemaphore gate(1);
  auto held = gate.try_acquire();
  ASSERT_TRUE(held);

  std::mutex order_mutex;
  std::vector<int> order;
  std::vector<std::thread> waiters;
  for (std::size_t i = 0; i < 5; ++i) {
    waiters.emplace_back([&, i] {
      auto permit = gate.acquire_for(30s);
      ASSERT_TRUE(permit);
      std::lock_guard lock(order_mutex);
      order.push_back(static_cast<int>(i));
    });
    // The next waiter starts only once this one stands in line.
    ASSERT_TRUE(eventually([&] { return gate.waiting() == i + 1; }));
  }
  held->release();
  for (auto& t : waiters) t.join();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(FairSemaphore, NewcomerDoesNotOvertakeTheLine) {
  FairSemaphore gate(1);
  auto held = gate.try_acquire();
  std::atomic<bool> got{false};
  std::promise<void> release_waiter;
  std::thread waiter([&] {
    auto permit = gate.acquire_for(30s);
    got = permit.has_value();
    release_waiter.get_future().wait();
  });
  ASSERT_TRUE(eventually([&] { return gate.waiting() == 1; }));
  held->release();
  // The released permit went straight to the waiter, so a newcomer finds none.
  EXPECT_FALSE(gate.try_acquire());
  release_waiter.set_value();
  waiter.join();
  EXPECT_TRUE(got);
}

TEST(FairSemaphore, DeadlinePassesWithoutAPermit) {
  FairSemaphore gate(1);
  auto held = gate.try_acquire();
  auto start = std::chrono::steady_clock::now();
  auto late = gate.acquire_for(20ms);
  EXPECT_FALSE(late);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 20ms);
  // The timed-out caller left the line: the next release is not lost on it.
  held->release();
  EXPECT_TRUE(gate.try_acquire());
}

TEST(FairSemaphore, PermitMovedIntoAJobOutlivesItsTimedOutCaller) {
  Runtime rt;
  FairSemaphore gate(1);
  std::promise<void> finish_job;
  auto finish = finish_job.get_future().share();

  auto permit = gate.acquire_for(1s);
  ASSERT_TRUE(permit);
  auto job = rt.spawn_blocking([p = std::move(*permit), finish]() mutable { finish.wait(); });
  // The caller gives up waiting for the job...
  EXPECT_FALSE(wait_until(job, std::chrono::steady_clock::now() + 10ms));
  job = {};
  // ...but the job still holds the permit until it ends.
  EXPECT_FALSE(gate.try_acquire());
  finish_job.set_value();
  EXPECT_TRUE(eventually([&] { return gate.available() == 1; }));
}

TEST(FairSemaphore, CountsSeveralPermits) {
  FairSemaphore gate(4);
  std::vector<FairSemaphore::Permit> permits;
  for (int i = 0; i < 4; ++i) {
    auto p = gate.try_acquire();
    ASSERT_TRUE(p);
    permits.push_back(std::move(*p));
  }
  EXPECT_FALSE(gate.try_acquire());
  permits.pop_back();
  EXPECT_TRUE(gate.try_acquire());
}

}  // namespace
}  // namespace tessmarch::runtime

namespace tessmarch::runtime {
namespace {

// Places taken without waiting share the one line with waiting callers: turns in
// arrival order, a cancelled place never granted, the permit handed on as it is
// given back.
TEST(FairSemaphoreWithoutWaiting, SharesTheLineInArrivalOrder) {
  FairSemaphore gate(1);
  std::vector<std::string> order;
  std::vector<FairSemaphore::Permit> kept;
  auto take = [&](std::string name) {
    return gate.acquire_async([&, name](FairSemaphore::Permit permit) {
      order.push_back(name);
      kept.push_back(std::move(permit));
    });
  };
  take("first");
  ASSERT_EQ(order, std::vector<std::string>{"first"});
  take("second");
  auto third = take("third");
  take("fourth");
  EXPECT_EQ(gate.waiting(), 3u);
  EXPECT_TRUE(gate.cancel(third));
  EXPECT_FALSE(gate.cancel(third));

  kept.front().release();  // to "second"
  ASSERT_EQ(order, (std::vector<std::string>{"first", "second"}));
  kept.back().release();  // to "fourth"
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "fourth"}));
  EXPECT_EQ(gate.waiting(), 0u);
  kept.back().release();
  EXPECT_EQ(gate.available(), 1u);
}

TEST(DeadlineTimer, RunsDueCallsInOrderAndNeverCancelledOnes) {
  DeadlineTimer timer;
  std::mutex mutex;
  std::vector<int> fired;
  auto record = [&](int n) {
    return [&, n] {
      std::lock_guard lock(mutex);
      fired.push_back(n);
    };
  };
  const auto now = DeadlineTimer::Clock::now();
  timer.at(now + 60ms, record(3));
  auto dropped = timer.at(now + 10ms, record(0));
  timer.at(now + 20ms, record(1));
  // Earlier than anything planned: wakes the timer.
  timer.at(now + 5ms, record(2));
  EXPECT_TRUE(timer.cancel(dropped));
  ASSERT_TRUE(eventually([&] {
    std::lock_guard lock(mutex);
    return fired.size() == 3;
  }));
  EXPECT_GE(DeadlineTimer::Clock::now(), now + 60ms);
  std::lock_guard lock(mutex);
  EXPECT_EQ(fired, (std::vector<int>{2, 1, 3}));
}

}  // namespace
}  // namespace tessmarch::runtime
