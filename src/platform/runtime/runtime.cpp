#include "platform/runtime/runtime.hpp"

#include <algorithm>
#include <thread>

#include "platform/http/stream_loop.hpp"

namespace tessmarch::runtime {

namespace {
std::size_t core_count() { return std::max(2u, std::thread::hardware_concurrency()); }
// Long enough for a caller woken by a job's answer to ask for the next job; short
// enough to cost little when it does not.
constexpr std::chrono::microseconds kBlockingSpin{50};
}  // namespace

// Members are built in declaration order and destroyed in reverse: the workers go
// first, and the jobs they started still finish on the blocking pool.
Runtime::Runtime()
    : blocking_({.name = "tm-blocking", .min_threads = 0, .max_threads = 512,
                 .keep_alive = std::chrono::seconds(10), .spin = kBlockingSpin}),
      workers_({.name = "tm-worker", .min_threads = core_count(), .max_threads = 256,
                .keep_alive = std::chrono::seconds(10)}) {}

Runtime::~Runtime() = default;

Result<http::StreamLoop*> Runtime::streams() {
  std::lock_guard lock(streams_mutex_);
  if (!streams_) {
    auto created = http::StreamLoop::create();
    if (!created) return created.error();
    streams_ = std::move(created).value();
  }
  return streams_.get();
}

}  // namespace tessmarch::runtime
