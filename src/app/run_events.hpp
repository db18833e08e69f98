// The backend never lets the application end on its own while a window is open:
// exits without a code are vetoed and every window is told to run its exit flow.
#pragma once

#include "platform/shell/app_handle.hpp"
#include "platform/shell/events.hpp"

namespace tessmarch::app {

inline constexpr char kNativeQuitEvent[] = "native-quit";

void on_run_event(shell::AppHandle& app, shell::RunEvent& event);
void on_window_event(shell::AppHandle& app, const shell::WindowEvent& event);

}  // namespace tessmarch::app
