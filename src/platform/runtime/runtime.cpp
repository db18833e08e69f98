#include "platform/runtime/runtime.hpp"

#include <algorithm>
#include <thread>

#include "platform/http/stream_loop.hpp"

namespace tessmarch::runtime {

namespace {
std::size_t core_count() { return std::max(2u, std::thread::hardware_concurrency()); }
}  // namespace

// Members are built in declaration order and destroyed in reverse: the workers go
// first, and the jobs they started still finish on the blocking pool.
Runtime::Runtime()
    : blocking_({.name = "tm-blocking", .min_threads = 0, .max_threads = 512,
                 .keep_alive = std::chrono::seconds(10)}),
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
