/*
 * Turns the shell's menu data into GTK widgets, and later finds, replaces or runs items by id.
 * Each widget carries its id as object data, which the lookups read back. A chosen item passes its
 * Activation to GtkApp::menu_item_activated, which sends standard items on to run_standard_item.
 * `attach_menu_bar` has to run first for a window, since it stores the bar and the accelerator
 * group that replacing items relies on.
 */
#include "platform/gtk/menu_bar.hpp"

#include <string>

#include <fmt/format.h>

#include "platform/gtk/gtk_app.hpp"

namespace tessmarch::gtk {

namespace {

using shell::MenuItem;
namespace standard = shell::standard_item;

constexpr char kItemIdKey[] = "tessmarch-menu-id";

// What the activate signal needs to know about its item. The window is held by id rather than by
// pointer, so the receiver can look it up and notice when it has gone.
struct Activation {
  GtkApp* app;
  std::uint64_t window_id;
  std::string id;
  bool standard;
};

void on_activate(GtkMenuItem*, gpointer data) {
  const auto* activation = static_cast<const Activation*>(data);
  activation->app->menu_item_activated(activation->window_id, activation->id, activation->standard);
}

// Runs when GLib drops the signal's closure, at the latest when the widget is destroyed, so an
// Activation lives as long as the connection that uses it.
void free_activation(gpointer data, GClosure*) { delete static_cast<Activation*>(data); }

std::string id_of(GtkWidget* widget) {
  const auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(widget), kItemIdKey));
  return id ? id : "";
}

// Builds one item and, by recursion, everything below it. The new widget still has a floating
// reference, which the menu it is appended to takes over. Separators and submenu holders get no
// activate handler.
GtkWidget* make_item(GtkApp& app, AppWindow& window, GtkAccelGroup* accels, const MenuItem& item) {
  GtkWidget* widget = nullptr;
  if (item.kind == MenuItem::Kind::kSeparator) {
    widget = gtk_separator_menu_item_new();
  } else {
    widget = gtk_menu_item_new_with_label(item.label.c_str());
    gtk_widget_set_sensitive(widget, item.enabled);
    if (item.kind == MenuItem::Kind::kSubmenu) {
      auto* submenu = gtk_menu_new();
      gtk_menu_set_accel_group(GTK_MENU(submenu), accels);
      for (const auto& child : item.children)
        gtk_menu_shell_append(GTK_MENU_SHELL(submenu), make_item(app, window, accels, child));
      gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), submenu);
    } else {
      if (!item.accelerator.empty()) {
        guint key = 0;
        GdkModifierType modifiers{};
        gtk_accelerator_parse(item.accelerator.c_str(), &key, &modifiers);
        // `key` stays 0 when the text cannot be parsed; the item then has no shortcut but can
        // still be chosen by hand.
        if (key) gtk_widget_add_accelerator(widget, "activate", accels, key, modifiers, GTK_ACCEL_VISIBLE);
      }
      auto* activation = new Activation{&app, window.id, item.id, item.kind == MenuItem::Kind::kStandard};
      g_signal_connect_data(widget, "activate", G_CALLBACK(on_activate), activation, free_activation,
                            GConnectFlags{});
    }
  }
  // The widget owns this copy of the id and frees it with itself, so the menu data may change or
  // go away afterwards.
  g_object_set_data_full(G_OBJECT(widget), kItemIdKey, g_strdup(item.id.c_str()), g_free);
  return widget;
}

// Searches depth first and stops at the first match, so with duplicate ids the earlier item wins.
// An empty id matches nothing; otherwise it would hit the first widget without an id, for which
// id_of also gives an empty string.
GtkWidget* find_in(GtkWidget* shell, std::string_view id) {
  GtkWidget* found = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(shell));
  for (GList* child = children; child && !found; child = child->next) {
    auto* widget = GTK_WIDGET(child->data);
    if (!id.empty() && id_of(widget) == id) {
      found = widget;
    } else if (GTK_IS_MENU_ITEM(widget)) {
      if (auto* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(widget))) found = find_in(submenu, id);
    }
  }
  g_list_free(children);
  return found;
}

gboolean on_key_press(GtkWidget* widget, GdkEventKey* event, gpointer) {
  auto* window = GTK_WINDOW(widget);
  // The webview takes every key and answers later; a key the page left unhandled
  // comes back through here once more, and then passes the webview by.
  if (gtk_window_propagate_key_event(window, event)) return TRUE;
  if (gtk_window_activate_key(window, event)) return TRUE;
  // The window's own bindings (focus moves). GTK's default handler is skipped: it
  // would offer the key to the page a second time.
  gtk_bindings_activate_event(G_OBJECT(window), event);
  // TRUE even for a key nothing used: this return is what ends the signal before the default
  // handler runs.
  return TRUE;
}

}  // namespace

int attach_menu_bar(GtkApp& app, AppWindow& window, const shell::Menu& menu) {
  auto* accels = gtk_accel_group_new();
  gtk_window_add_accel_group(GTK_WINDOW(window.window), accels);
  g_object_unref(accels);  // the window keeps it
  auto* bar = gtk_menu_bar_new();
  for (const auto& item : menu.items) gtk_menu_shell_append(GTK_MENU_SHELL(bar), make_item(app, window, accels, item));
  gtk_box_pack_start(GTK_BOX(window.layout), bar, FALSE, FALSE, 0);
  gtk_widget_show_all(bar);
  window.menu_bar = bar;
  // A borrowed pointer, valid while the GTK window holds the group; items added later register
  // their shortcuts in it.
  window.accels = accels;
  g_signal_connect(window.window, "key-press-event", G_CALLBACK(on_key_press), &window);
  int natural = 0;
  // Measured after the items are shown, because a menu bar leaves hidden children out of its size.
  gtk_widget_get_preferred_height(bar, nullptr, &natural);
  return natural;
}

// New items go to the end of the submenu, not to where the old ones stood: with items a, x1, b,
// the prefix x and the new item x2, the result is a, b, x2. An empty prefix removes every item.
// Without a bar or a matching submenu nothing happens.
void replace_menu_bar_items(GtkApp& app, AppWindow& window, std::string_view submenu_id, std::string_view id_prefix,
                            const std::vector<MenuItem>& items) {
  if (!window.menu_bar) return;
  auto* holder = find_in(window.menu_bar, submenu_id);
  auto* submenu = holder && GTK_IS_MENU_ITEM(holder) ? gtk_menu_item_get_submenu(GTK_MENU_ITEM(holder)) : nullptr;
  if (!submenu) return;
  // This list is a copy of the container's children, so destroying widgets during the walk does
  // not disturb it. Freeing it releases the list only, not the widgets.
  GList* children = gtk_container_get_children(GTK_CONTAINER(submenu));
  for (GList* child = children; child; child = child->next)
    if (id_of(GTK_WIDGET(child->data)).starts_with(id_prefix)) gtk_widget_destroy(GTK_WIDGET(child->data));
  g_list_free(children);
  for (const auto& item : items) {
    auto* widget = make_item(app, window, window.accels, item);
    gtk_menu_shell_append(GTK_MENU_SHELL(submenu), widget);
    // Widgets start out hidden, and the show_all of attach_menu_bar covered only the items present
    // then.
    gtk_widget_show_all(widget);
  }
}

GtkWidget* find_menu_bar_item(AppWindow& window, std::string_view id) {
  return window.menu_bar ? find_in(window.menu_bar, id) : nullptr;
}

Result<void> run_standard_item(GtkApp& app, AppWindow& window, std::string_view id) {
  auto* gtk_window = GTK_WINDOW(window.window);
  if (id == standard::kCut) {
    webkit_web_view_execute_editing_command(window.webview, WEBKIT_EDITING_COMMAND_CUT);
  } else if (id == standard::kCopy) {
    webkit_web_view_execute_editing_command(window.webview, WEBKIT_EDITING_COMMAND_COPY);
  } else if (id == standard::kSelectAll) {
    webkit_web_view_execute_editing_command(window.webview, WEBKIT_EDITING_COMMAND_SELECT_ALL);
  } else if (id == standard::kCloseWindow) {
    app.request_close(window);
  } else if (id == standard::kMinimize) {
    gtk_window_iconify(gtk_window);
  } else if (id == standard::kZoom) {
    if (gtk_window_is_maximized(gtk_window)) {
      gtk_window_unmaximize(gtk_window);
    } else {
      gtk_window_maximize(gtk_window);
    }
  } else if (id == standard::kToggleFullScreen) {
    auto* gdk_window = gtk_widget_get_window(window.window);
    // Before the window is realized there is no GDK window; it then counts as not full screen, and
    // the item asks for full screen.
    bool full = gdk_window && (gdk_window_get_state(gdk_window) & GDK_WINDOW_STATE_FULLSCREEN);
    if (full) {
      gtk_window_unfullscreen(gtk_window);
    } else {
      gtk_window_fullscreen(gtk_window);
    }
  } else {
    return Error(fmt::format("menu item {} has no action", id));
  }
  return ok();
}

}  // namespace tessmarch::gtk
