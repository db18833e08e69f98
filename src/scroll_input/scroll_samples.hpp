// The scroll samples the desktop records for the story map's wheel probe: one per
// native scroll event, newest last, so a page can ask which device produced a wheel
// event it saw.
#pragma once

#include <time.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "platform/guarded.hpp"

namespace tessmarch::scroll_input {

struct ScrollSample {
  std::int64_t window = 0;    // id of the toplevel the event went to
  double timestamp_ms = 0;    // wall clock, milliseconds since the Unix epoch
  bool precise = false;       // touchpad or trackpoint rather than a notched wheel
};

using SampleRing = std::deque<ScrollSample>;

inline constexpr std::size_t kMaxSamples = 512;
inline constexpr double kMatchWindowMs = 8;

// Written and read on the main thread only.
extern Guarded<SampleRing> SAMPLES;

// Appends, dropping the oldest beyond kMaxSamples. A poisoned ring records nothing.
void record_scroll_sample(Guarded<SampleRing>& samples, const ScrollSample& sample);

// The closest sample of `window` within kMatchWindowMs of `timestamp_ms` (the older
// on a tie): its precision; nullopt when none qualifies or the time is not finite.
std::optional<bool> matching_source(const SampleRing& samples, std::int64_t window, double timestamp_ms);

// Wall-clock milliseconds of an event stamped with the monotonic clock in
// milliseconds, the way the web view stamps the same event for the page. An event
// without a usable time (0, or beyond the present) takes the receipt time.
double wall_clock_ms_of_event(std::uint32_t event_time_ms);

// A clock's reading in milliseconds.
double clock_ms(clockid_t clock);

}  // namespace tessmarch::scroll_input
