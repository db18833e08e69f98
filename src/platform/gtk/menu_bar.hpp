// The native menu bar of each window, built from the core's menu data. Keys reach
// the page first: only keys it leaves unhandled activate the menu's accelerators,
// so Ctrl+Z and Ctrl+V in a text field stay the text field's.
#pragma once

#include <string_view>
#include <vector>

#include <gtk/gtk.h>

#include "platform/gtk/app_window.hpp"
#include "platform/result.hpp"
#include "platform/shell/menu.hpp"

namespace tessmarch::gtk {

// Builds the bar and packs it above the webview; answers the height it takes.
int attach_menu_bar(GtkApp& app, AppWindow& window, const shell::Menu& menu);

// In the window's submenu `submenu_id`, replaces the items whose id begins with
// `id_prefix` by `items`.
void replace_menu_bar_items(GtkApp& app, AppWindow& window, std::string_view submenu_id, std::string_view id_prefix,
                            const std::vector<shell::MenuItem>& items);

// The item of the window's bar with this id, or null.
GtkWidget* find_menu_bar_item(AppWindow& window, std::string_view id);

// What a standard item does to its window.
Result<void> run_standard_item(GtkApp& app, AppWindow& window, std::string_view id);

}  // namespace tessmarch::gtk
