// The read and write gates with short deadlines: hung reads, a save behind a
// hung save, and the job's own answers passing through unchanged.
#include "document_io/gates.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

namespace tessmarch::document_io {
namespace {

using namespace std::chrono_literals;

// A file system that does not answer until the test lets it.
class Hang {
 public:
  // One call frees the present waiters and lets later ones straight through. A second call on the
  // same object would throw, because a promise takes its value once.
  void release() { released_.set_value(); }
  void wait() { gate_.wait(); }

 private:
  std::promise<void> released_;
  // Shared, so that several jobs can wait on one release. It must stay declared after released_,
  // whose future it takes during construction.
  std::shared_future<void> gate_ = released_.get_future().share();
};

template <class Pred>
bool eventually(Pred done, std::chrono::milliseconds limit = 10s) {
  // The limit matters just when something is broken: a condition that comes true ends the loop at
  // once. The condition is tested before the clock, so one that already holds succeeds even with a
  // zero limit.
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

// Folds value and error into one string, so a single comparison covers both and a mismatch prints
// the actual error text.
std::string text_of(const Result<int>& r) { return r ? std::to_string(*r) : r.error().message; }

TEST(GateTexts, AreTheOnesTheInterfaceShows) {
  EXPECT_EQ(std::string(kSaveStillWaiting).size(), 142u);
  EXPECT_EQ(std::string(kReadsStillWaiting),
            "Project reads are still waiting for the filesystem. Please check that the files are available "
            "locally, then retry.");
  EXPECT_EQ(std::string(kReadTimedOut),
            "Opening the project timed out while waiting for the filesystem. No document changes were made by "
            "this read. Check that the file is available locally, then try again.");
}

TEST(ReadGate, FiveHungReadsFourTimeOutAndTheFifthNeverStarts) {
  runtime::Runtime rt;
  Hang hang;
  DocumentGates gates({.read_deadline = 300ms, .write_wait = 300ms});
  std::atomic<int> started{0};
  auto hung_read = [&] {
    return gates.read(rt, [&]() -> Result<int> {
      ++started;
      hang.wait();
      return 1;
    });
  };

  std::vector<std::future<Result<int>>> first_four;
  for (int i = 0; i < 4; ++i) first_four.push_back(std::async(std::launch::async, hung_read));
  // All four permits must be taken before the fifth read starts. Otherwise the fifth could get a
  // permit ahead of one of the others, and the two expected messages would change places.
  ASSERT_TRUE(eventually([&] { return gates.reads().available() == 0; }));
  auto fifth = std::async(std::launch::async, hung_read);

  for (auto& read : first_four) EXPECT_EQ(text_of(read.get()), kReadTimedOut);
  // The different text tells a read that got no permit from one that started and ran out of time;
  // the count of 4 below confirms that the fifth job did not run.
  EXPECT_EQ(text_of(fifth.get()), kReadsStillWaiting);
  EXPECT_EQ(started.load(), 4);
  // The hung jobs keep their permits after their callers gave up: a later read
  // meets the same refusal.
  EXPECT_EQ(gates.reads().available(), 0u);
  // This may run on the test's own thread: the refused job is not started, so it cannot block in
  // hang.wait().
  EXPECT_EQ(text_of(hung_read()), kReadsStillWaiting);

  hang.release();
  // The jobs hold references to hang and started and outlive the read calls that began them, so
  // they have to finish before these locals go away. The wait also shows that the late jobs hand
  // their permits back.
  ASSERT_TRUE(eventually([&] { return gates.reads().available() == 4; }));
  EXPECT_EQ(text_of(gates.read(rt, [] { return Result<int>(7); })), "7");
}

TEST(ReadGate, PassesTheJobsOwnAnswerAndReportsAJobThatFailed) {
  runtime::Runtime rt;
  DocumentGates gates({.read_deadline = 10s, .write_wait = 10s});
  // An error returned by the job comes through word for word, while a thrown exception gets the
  // gate's own prefix, as the next check shows.
  EXPECT_EQ(text_of(gates.read(rt, [] { return Result<int>(Error("read_file_content failed for /x: gone")); })),
            "read_file_content failed for /x: gone");
  EXPECT_EQ(text_of(gates.read(rt, []() -> Result<int> { throw std::runtime_error("boom"); })),
            "Project read failed: boom");
  // Neither way of failing may cost a permit, so the full count of four is free again.
  EXPECT_EQ(gates.reads().available(), 4u);
}

TEST(WriteGate, ASaveBehindAHungSaveIsRefusedWhileTheRunningOneFinishes) {
  runtime::Runtime rt;
  Hang hang;
  DocumentGates gates({.read_deadline = 200ms, .write_wait = 200ms});
  std::atomic<bool> second_ran{false};
  // launch::async is needed here: a deferred call would not begin until get(), and the permit
  // awaited below would not be taken.
  auto first = std::async(std::launch::async, [&] {
    return gates.write(rt, [&]() -> Result<int> {
      hang.wait();
      return 1;
    });
  });
  // Without this wait the second save could reach the single write permit first and run.
  ASSERT_TRUE(eventually([&] { return gates.writes().available() == 0; }));
  auto second = gates.write(rt, [&]() -> Result<int> {
    second_ran = true;
    return 2;
  });
  EXPECT_EQ(text_of(second), kSaveStillWaiting);
  EXPECT_FALSE(second_ran.load());

  // The running save has no time limit: long after the refusal it still reports
  // its real outcome.
  EXPECT_EQ(first.wait_for(0s), std::future_status::timeout);
  hang.release();
  EXPECT_EQ(text_of(first.get()), "1");
  EXPECT_EQ(text_of(gates.write(rt, [] { return Result<int>(3); })), "3");
}

TEST(WriteGate, QueuedSaveRunsWhenTheFirstEndsInTime) {
  runtime::Runtime rt;
  Hang hang;
  DocumentGates gates({.read_deadline = 10s, .write_wait = 10s});
  auto first = std::async(std::launch::async, [&] {
    return gates.write(rt, [&]() -> Result<int> {
      hang.wait();
      return 1;
    });
  });
  ASSERT_TRUE(eventually([&] { return gates.writes().available() == 0; }));
  auto second = std::async(std::launch::async, [&] { return gates.write(rt, [] { return Result<int>(2); }); });
  // Releasing before the second save is queued would let it find a free permit, and the test would
  // pass without any queueing.
  ASSERT_TRUE(eventually([&] { return gates.writes().waiting() == 1; }));
  hang.release();
  EXPECT_EQ(text_of(first.get()), "1");
  EXPECT_EQ(text_of(second.get()), "2");
}

TEST(WriteGate, AFailedJobIsReportedAndItsPermitReturned) {
  runtime::Runtime rt;
  DocumentGates gates({.read_deadline = 10s, .write_wait = 10s});
  EXPECT_EQ(text_of(gates.write(rt, []() -> Result<int> { throw std::runtime_error("disk gone"); })),
            "Project save failed: disk gone");
  // One is the full count for writes; a permit lost to the exception would block later saves
  // through this gate.
  EXPECT_EQ(gates.writes().available(), 1u);
}

}  // namespace
}  // namespace tessmarch::document_io
