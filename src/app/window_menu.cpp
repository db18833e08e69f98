#include "app/window_menu.hpp"

namespace tessmarch::app {

shell::Menu build_app_menu(shell::AppHandle&) { return {}; }

Result<void> rebuild_window_menu(shell::AppHandle&) { return ok(); }

void on_menu_event(shell::AppHandle&, std::string_view) {}

}  // namespace tessmarch::app
