/*
 * Feeds the shell's native scroll events into the shared SAMPLES ring, converting each event's
 * time to the wall clock on the way.
 */
#include "scroll_input/scroll_monitor.hpp"

#include <atomic>

#include "platform/logging/logging.hpp"
#include "scroll_input/scroll_samples.hpp"

namespace tessmarch::scroll_input {

bool connect_scroll_monitor(shell::Shell& shell) {
  const bool observed = shell.observe_scroll_events([](const shell::ScrollEventInfo& event) {
    record_scroll_sample(SAMPLES, ScrollSample{event.window, wall_clock_ms_of_event(event.time_ms), event.precise});
  });
  if (!observed) logging::logger("app_lib::scroll_input")->warn(kMonitorUnavailable);
  return observed;
}

void install_scroll_monitor(shell::AppHandle& app) {
  static std::atomic<bool> installed{false};
  // The exchange sets the flag and reads its old value in one step; the flag stays set even when
  // observing fails.
  if (installed.exchange(true)) return;
  (void)connect_scroll_monitor(app.shell());
}

}  // namespace tessmarch::scroll_input
