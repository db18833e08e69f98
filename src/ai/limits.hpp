// Every waiting limit of the AI commands in one record, so that tests can shrink
// them to milliseconds. The program runs with the defaults.
#pragma once

#include <chrono>
#include <mutex>

namespace tessmarch::ai {

using std::chrono::milliseconds;

struct Limits {
  milliseconds connect{30'000};         // a streamed generation's connect time-out
  milliseconds head{300'000};           // from sending to the end of the response head
  milliseconds idle{180'000};           // between two pieces of a streamed body
  milliseconds total{1'800'000};        // a whole generation
  milliseconds progress_interval{250};  // between two progress reports of one phase
  milliseconds model_limits{5'000};     // total time-out of a model-limits call
  milliseconds model_list{15'000};      // total time-out of a model list or probe
  milliseconds batch{30'000};           // total time-out of each batch call
};

// The managed state that holds the limits in force.
class LimitsState {
 public:
  Limits get() const {
    std::lock_guard lock(mutex_);
    return limits_;
  }
  void set(const Limits& limits) {
    std::lock_guard lock(mutex_);
    limits_ = limits;
  }

 private:
  mutable std::mutex mutex_;
  Limits limits_;
};

}  // namespace tessmarch::ai
