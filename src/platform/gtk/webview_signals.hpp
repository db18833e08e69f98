// The signals of a window, its webview and its content manager, wired to the app.
#pragma once

#include "platform/gtk/app_window.hpp"

namespace tessmarch::gtk {

void connect_window_signals(AppWindow& window);
// Before the window's record goes: nothing may call into it afterwards.
void disconnect_window_signals(AppWindow& window);

}  // namespace tessmarch::gtk
