#include "scroll_input/scroll_samples.hpp"

#include <time.h>

#include <cmath>
#include <limits>

namespace tessmarch::scroll_input {

Guarded<SampleRing> SAMPLES;

void record_scroll_sample(Guarded<SampleRing>& samples, const ScrollSample& sample) {
  (void)samples.with([&](SampleRing& ring) {
    while (ring.size() >= kMaxSamples) ring.pop_front();
    ring.push_back(sample);
  });
}

std::optional<bool> matching_source(const SampleRing& samples, std::int64_t window, double timestamp_ms) {
  if (!std::isfinite(timestamp_ms)) return std::nullopt;
  const ScrollSample* best = nullptr;
  double best_distance = 0;
  for (const auto& sample : samples) {
    if (sample.window != window) continue;
    const double distance = std::fabs(sample.timestamp_ms - timestamp_ms);
    if (!(distance <= kMatchWindowMs)) continue;
    // Strictly closer only: on a tie the older sample stays.
    if (!best || distance < best_distance) {
      best = &sample;
      best_distance = distance;
    }
  }
  if (!best) return std::nullopt;
  return best->precise;
}

double clock_ms(clockid_t clock) {
  timespec now{};
  ::clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1'000'000.0;
}

namespace {

// The wall clock's lead over the monotonic one. A wall reading is bracketed by two monotonic
// ones, and the tightest of a few brackets kept: a thread taken off the processor between
// two readings would otherwise move the answer by as long as it waited.
struct ClockPair {
  double wall;
  double monotonic;
};

ClockPair read_clocks() {
  ClockPair best{};
  double best_gap = std::numeric_limits<double>::infinity();
  for (int attempt = 0; attempt < 4 && best_gap >= 0.05; ++attempt) {
    const double before = clock_ms(CLOCK_MONOTONIC);
    const double wall = clock_ms(CLOCK_REALTIME);
    const double after = clock_ms(CLOCK_MONOTONIC);
    if (after - before < best_gap) {
      best = {wall, (before + after) / 2.0};
      best_gap = after - before;
    }
  }
  return best;
}

}  // namespace

double wall_clock_ms_of_event(std::uint32_t event_time_ms) {
  const auto [wall, monotonic] = read_clocks();
  const auto event = static_cast<double>(event_time_ms);
  // The server stamps events with the monotonic clock; a time of 0 means "now", and
  // one from the future cannot be an event that already arrived.
  if (event_time_ms == 0 || event > monotonic + 1000.0) return wall;
  return event + (wall - monotonic);
}

}  // namespace tessmarch::scroll_input
