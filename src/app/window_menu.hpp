// The native menu with its Window menu, and the handler of chosen menu items.
#pragma once

#include <string_view>

#include "platform/result.hpp"
#include "platform/shell/app_handle.hpp"
#include "platform/shell/menu.hpp"

namespace tessmarch::app {

shell::Menu build_app_menu(shell::AppHandle& app);
// Lists the open windows in the Window menu.
Result<void> rebuild_window_menu(shell::AppHandle& app);
void on_menu_event(shell::AppHandle& app, std::string_view menu_id);

}  // namespace tessmarch::app
