#include "platform/runtime/thread_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <vector>

namespace tessmarch::runtime {
namespace {

using namespace std::chrono_literals;

// Every behaviour holds whether idle threads sleep at once or first look for work.
class ThreadPoolTest : public ::testing::TestWithParam<std::chrono::microseconds> {
 protected:
  ThreadPoolOptions options(std::size_t min_threads, std::size_t max_threads,
                            std::chrono::milliseconds keep_alive = 10s) const {
    return {.name = "test", .min_threads = min_threads, .max_threads = max_threads, .keep_alive = keep_alive,
            .spin = GetParam()};
  }
};

TEST_P(ThreadPoolTest, GrowsWhileEveryThreadWaits) {
  // Jobs that wait on each other would deadlock a fixed pool of two.
  ThreadPool pool(options(1, 16, 1s));
  std::promise<void> open;
  auto gate = open.get_future().share();
  std::vector<std::future<int>> results;
  for (int i = 0; i < 8; ++i) results.push_back(pool.spawn([gate, i] {
    gate.wait();
    return i;
  }));
  open.set_value();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(results[static_cast<std::size_t>(i)].get(), i);
}

TEST_P(ThreadPoolTest, RunsQueuedJobsBeforeItIsDestroyed) {
  std::atomic<int> done{0};
  {
    ThreadPool pool(options(1, 1));
    for (int i = 0; i < 100; ++i) pool.post([&] { done.fetch_add(1); });
  }
  EXPECT_EQ(done.load(), 100);
}

TEST_P(ThreadPoolTest, SpawnedJobExceptionReachesTheJoinHandle) {
  ThreadPool pool(options(1, 8));
  auto failing = pool.spawn([]() -> int { throw std::runtime_error("disk gone"); });
  EXPECT_THROW(failing.get(), std::runtime_error);
}

TEST_P(ThreadPoolTest, ThreadsLeftIdleByABurstLeaveWhileSteadyWorkContinues) {
  // The most recently idle thread takes the next job, so the others stay asleep
  // long enough to leave: a burst does not keep its threads for good.
  ThreadPool pool(options(1, 16, 100ms));
  {
    std::promise<void> open;
    auto gate = open.get_future().share();
    std::vector<std::future<void>> burst;
    for (int i = 0; i < 6; ++i) burst.push_back(pool.spawn([gate] { gate.wait(); }));
    open.set_value();
    for (auto& job : burst) job.get();
  }
  ASSERT_GE(pool.thread_count(), 2u);
  const auto give_up = std::chrono::steady_clock::now() + 20s;
  while (pool.thread_count() > 2 && std::chrono::steady_clock::now() < give_up) {
    pool.spawn([] {}).get();
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_LE(pool.thread_count(), 2u);
}

TEST_P(ThreadPoolTest, ACallerWaitingForEachJobInTurnIsServedByOneThread) {
  // The next job comes as soon as the caller has the answer, often before the
  // thread that gave it is back at the queue: it must not take another thread.
  ThreadPool pool(options(0, 64));
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(pool.spawn([i] { return i; }).get(), i);
  EXPECT_EQ(pool.thread_count(), 1u);
}

TEST_P(ThreadPoolTest, ManyPostersAndJobsAllRun) {
  ThreadPool pool(options(0, 4, 50ms));
  std::atomic<int> done{0};
  std::vector<std::thread> posters;
  for (int p = 0; p < 4; ++p)
    posters.emplace_back([&] {
      for (int i = 0; i < 500; ++i) pool.post([&] { done.fetch_add(1); });
    });
  for (auto& t : posters) t.join();
  const auto give_up = std::chrono::steady_clock::now() + 20s;
  while (done.load() < 2000 && std::chrono::steady_clock::now() < give_up) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(done.load(), 2000);
}

INSTANTIATE_TEST_SUITE_P(SleepOrSpin, ThreadPoolTest, ::testing::Values(0us, 200us),
                         [](const auto& p) { return p.param.count() == 0 ? "SleepingAtOnce" : "SpinningFirst"; });

}  // namespace
}  // namespace tessmarch::runtime
