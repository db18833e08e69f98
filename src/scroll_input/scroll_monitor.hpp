// The scroll-device probe. Desktops here give no local scroll-event monitor, so
// installing it records nothing; it stays callable once per process.
#pragma once

#include "platform/shell/app_handle.hpp"

namespace tessmarch::scroll_input {

// Main thread; a second call does nothing. Never fails start-up.
void install_scroll_monitor(shell::AppHandle& app);

}  // namespace tessmarch::scroll_input
