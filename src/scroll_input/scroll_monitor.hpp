// The scroll-device probe's recorder: every native scroll event the shell sees
// becomes a sample for `map_scroll_source`.
#pragma once

#include "platform/shell/app_handle.hpp"
#include "platform/shell/shell.hpp"

namespace tessmarch::scroll_input {

inline constexpr char kMonitorUnavailable[] = "Could not observe local scroll precision";

// Main thread, once per process; a second call does nothing. A shell that cannot
// watch scroll events logs a warning and start-up goes on without samples.
void install_scroll_monitor(shell::AppHandle& app);

// The work of one installation, on the shell given: false (and the warning) when
// the shell offers no scroll events. Main thread.
bool connect_scroll_monitor(shell::Shell& shell);

}  // namespace tessmarch::scroll_input
