// Operations that exist only in --automation mode, for the end-to-end tests.
#include <fmt/format.h>

#include "platform/gtk/facilities.hpp"
#include "platform/gtk/gtk_app.hpp"
#include "platform/gtk/menu_bar.hpp"

namespace tessmarch::gtk {

namespace {

using json = nlohmann::ordered_json;

// Activates the item of the calling window's menu bar, which takes the same path
// as a click on it.
Result<json> activate_menu_item(GtkApp& app, const FacilityCaller& caller, const FacilityArgs& args) {
  auto id = args.text("id");
  if (!id) return id.error();
  auto* window = app.find_window(caller.window_id);
  auto* item = window ? find_menu_bar_item(*window, *id) : nullptr;
  if (!item || !GTK_IS_MENU_ITEM(item) || gtk_menu_item_get_submenu(GTK_MENU_ITEM(item)))
    return Error(fmt::format("menu item {} not found", *id));
  gtk_menu_item_activate(GTK_MENU_ITEM(item));
  return json(nullptr);
}

}  // namespace

const std::map<std::string, FacilityOperation, std::less<>>& automation_operations() {
  static const std::map<std::string, FacilityOperation, std::less<>> operations{
      {"automation.activate_menu_item", activate_menu_item},
  };
  return operations;
}

}  // namespace tessmarch::gtk
