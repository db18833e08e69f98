// The shell operations behind the menus: the About dialog, bringing a window
// forward, the Window menu's entries and chosen items.
#include <fmt/format.h>

#include "platform/gtk/gtk_app.hpp"
#include "platform/gtk/menu_bar.hpp"

namespace tessmarch::gtk {

// Builds the dialog on the first call and reuses it, so the texts of the first `about` stay for
// later calls.
Result<void> GtkApp::show_about(const shell::AboutInfo& about) {
  if (!about_) {
    about_ = gtk_about_dialog_new();
    auto* dialog = GTK_ABOUT_DIALOG(about_);
    gtk_about_dialog_set_program_name(dialog, about.application_name.c_str());
    // Version 1.2 with build version 34 reads "1.2 (34)"; without a build version it is just
    // "1.2".
    auto version = about.build_version.empty() ? about.version
                                               : fmt::format("{} ({})", about.version, about.build_version);
    gtk_about_dialog_set_version(dialog, version.c_str());
    gtk_about_dialog_set_copyright(dialog, about.copyright.c_str());
    if (!about.credits.empty()) gtk_about_dialog_set_comments(dialog, about.credits.c_str());
    // Both ways of closing only hide the dialog. Destroying it would leave `about_` pointing at a
    // dead widget, which the next call would present.
    g_signal_connect(about_, "response", G_CALLBACK(gtk_widget_hide), nullptr);
    g_signal_connect(about_, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), nullptr);
  }
  // Puts the dialog above the active window. When none is active it keeps the parent of an earlier
  // call, if there was one.
  for (auto* window : window_list())
    if (gtk_window_is_active(GTK_WINDOW(window->window)))
      gtk_window_set_transient_for(GTK_WINDOW(about_), GTK_WINDOW(window->window));
  gtk_window_present(GTK_WINDOW(about_));
  return ok();
}

// Handles a hidden window and a minimized one alike: it is shown, restored and then raised with a
// request for focus.
Result<void> GtkApp::present_window(std::string_view label) {
  auto* window = find_window(label);
  if (!window) return Error(fmt::format("window {} not found", label));
  auto* gtk_window = GTK_WINDOW(window->window);
  gtk_widget_show(window->window);
  gtk_window_deiconify(gtk_window);
  gtk_window_present(gtk_window);
  return ok();
}

// Changes the stored menu and the bars of the open windows together, so both keep the same items
// in the same order. Only top-level submenus are searched, and an unknown id counts as success.
Result<void> GtkApp::replace_menu_items(std::string_view submenu_id, std::string_view id_prefix,
                                        std::vector<shell::MenuItem> items) {
  if (!menu_) return ok();
  for (auto& top : menu_->items) {
    if (top.id != submenu_id || top.kind != shell::MenuItem::Kind::kSubmenu) continue;
    std::erase_if(top.children, [&](const auto& item) { return item.id.starts_with(id_prefix); });
    // Has to come before the next loop, which moves the items away; the bars would otherwise be
    // built from emptied ones.
    for (auto* window : window_list()) replace_menu_bar_items(*this, *window, submenu_id, id_prefix, items);
    for (auto& item : items) top.children.push_back(std::move(item));
    break;
  }
  return ok();
}

// Standard items act on their window here and never reach the program's menu handler; if the
// window has gone they do nothing. Other items are reported even then, with no window label.
void GtkApp::menu_item_activated(std::uint64_t window_id, const std::string& id, bool standard) {
  auto* window = find_window(window_id);
  if (standard) {
    if (window) (void)run_standard_item(*this, *window, id);
    return;
  }
  // The item's own window, not the one the desktop calls active: under some window
  // managers (and none at all) no window is active while its menu is used.
  shell::MenuEvent event{id, window ? std::optional<std::string>(window->label) : std::nullopt};
  if (on_menu_event) on_menu_event(handle_, event);
}

}  // namespace tessmarch::gtk
