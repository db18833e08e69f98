// The process-wide read and write gates: every document read and every file-producing
// command runs its blocking job through one of them, so a hung file system holds up
// a bounded number of jobs and every caller gets an answer in bounded time.
#pragma once

#include <chrono>
#include <cstddef>
#include <exception>
#include <future>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "platform/result.hpp"
#include "platform/runtime/fair_semaphore.hpp"
#include "platform/runtime/runtime.hpp"

namespace tessmarch::document_io {

inline constexpr char kReadsStillWaiting[] =
    "Project reads are still waiting for the filesystem. Please check that the files are available locally, "
    "then retry.";
inline constexpr char kReadTimedOut[] =
    "Opening the project timed out while waiting for the filesystem. No document changes were made by this "
    "read. Check that the file is available locally, then try again.";
inline constexpr char kReadFailed[] = "Project read failed: {}";
inline constexpr char kSaveStillWaiting[] =
    "Another save is still waiting for the filesystem. This save has not started; keep the project open and "
    "retry when the filesystem is available.";
inline constexpr char kSaveFailed[] = "Project save failed: {}";

struct GateTimings {
  // One deadline for a read's permit wait and its job together.
  std::chrono::steady_clock::duration read_deadline = std::chrono::seconds(30);
  // A write waits this long for its permit, then runs to its end.
  std::chrono::steady_clock::duration write_wait = std::chrono::seconds(30);
};

class DocumentGates {
 public:
  explicit DocumentGates(GateTimings timings = {}, std::size_t read_permits = 4, std::size_t write_permits = 1)
      : timings_(timings), reads_(read_permits), writes_(write_permits) {}

  // Runs `job` (a callable answering Result<T>) on the blocking pool under a read
  // permit. The permit belongs to the job: it returns when the job ends, also when
  // the caller stopped waiting at the deadline.
  template <class Job>
  auto read(runtime::Runtime& rt, Job job) -> std::invoke_result_t<Job&> {
    const auto deadline = runtime::FairSemaphore::Clock::now() + timings_.read_deadline;
    auto permit = reads_.acquire_until(deadline);
    if (!permit) return Error(kReadsStillWaiting);
    auto handle = start(rt, std::move(*permit), std::move(job));
    if (!runtime::wait_until(handle, deadline)) return Error(kReadTimedOut);
    return join(handle, kReadFailed);
  }

  // As `read`, under the single write permit; only the permit wait is bounded.
  // Once started, a write runs to its end and its real outcome is answered.
  template <class Job>
  auto write(runtime::Runtime& rt, Job job) -> std::invoke_result_t<Job&> {
    auto permit = writes_.acquire_for(timings_.write_wait);
    if (!permit) return Error(kSaveStillWaiting);
    auto handle = start(rt, std::move(*permit), std::move(job));
    handle.wait();
    return join(handle, kSaveFailed);
  }

  runtime::FairSemaphore& reads() { return reads_; }
  runtime::FairSemaphore& writes() { return writes_; }

 private:
  template <class Job>
  static auto start(runtime::Runtime& rt, runtime::FairSemaphore::Permit permit, Job job) {
    return rt.spawn_blocking([permit = std::move(permit), job = std::move(job)]() mutable {
      // Given back as the job returns, before its caller sees the answer.
      auto held = std::move(permit);
      return job();
    });
  }

  template <class R>
  static R join(std::future<R>& handle, const char* failure) {
    try {
      return handle.get();
    } catch (const std::exception& e) {
      return Error(fmt::format(fmt::runtime(failure), e.what()));
    } catch (...) {
      return Error(fmt::format(fmt::runtime(failure), "unknown failure"));
    }
  }

  GateTimings timings_;
  runtime::FairSemaphore reads_;
  runtime::FairSemaphore writes_;
};

// The gates every command shares, made on first use and never closed.
DocumentGates& process_gates();

template <class Job>
auto read(runtime::Runtime& rt, Job job) {
  return process_gates().read(rt, std::move(job));
}
template <class Job>
auto write(runtime::Runtime& rt, Job job) {
  return process_gates().write(rt, std::move(job));
}

}  // namespace tessmarch::document_io
