#include "platform/runtime/thread_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <vector>

namespace tessmarch::runtime {
namespace {

using namespace std::chrono_literals;

TEST(ThreadPool, GrowsWhileEveryThreadWaits) {
  // Jobs that wait on each other would deadlock a fixed pool of two.
  ThreadPool pool({.name = "test", .min_threads = 1, .max_threads = 16, .keep_alive = 1s});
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

TEST(ThreadPool, RunsQueuedJobsBeforeItIsDestroyed) {
  std::atomic<int> done{0};
  {
    ThreadPool pool({.name = "test", .min_threads = 1, .max_threads = 1});
    for (int i = 0; i < 100; ++i) pool.post([&] { done.fetch_add(1); });
  }
  EXPECT_EQ(done.load(), 100);
}

TEST(ThreadPool, SpawnedJobExceptionReachesTheJoinHandle) {
  ThreadPool pool({.name = "test"});
  auto failing = pool.spawn([]() -> int { throw std::runtime_error("disk gone"); });
  EXPECT_THROW(failing.get(), std::runtime_error);
}

}  // namespace
}  // namespace tessmarch::runtime
