/*
 * Builds the menu bar, lists the open windows in it and turns a chosen item into an action. Item
 * ids tie the parts together: the builders put them on the items, and on_menu_event compares the
 * id it receives with the same constants. A window entry carries the window's label inside its id,
 * so a choice leads back to its window without a separate table.
 */
#include "app/window_menu.hpp"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "app/run_events.hpp"
#include "app_config/app_context.hpp"
#include "platform/logging/logging.hpp"
#include "platform/text/unicode_text.hpp"

namespace tessmarch::app {

namespace {

using shell::MenuItem;
using Kind = shell::MenuItem::Kind;

// The id decides what a choice does: on_menu_event knows the About and Quit ids, the window prefix
// and the ids in kFocusedWindowEvents, and ignores others.
MenuItem action(std::string id, std::string label, std::string accelerator = "") {
  return {Kind::kAction, std::move(id), std::move(label), std::move(accelerator), true, {}};
}

MenuItem standard(const char* id, std::string label, std::string accelerator = "") {
  return {Kind::kStandard, id, std::move(label), std::move(accelerator), true, {}};
}

MenuItem separator() { return {Kind::kSeparator, "", "", "", true, {}}; }

MenuItem submenu(std::string id, std::string label, std::vector<MenuItem> children) {
  return {Kind::kSubmenu, std::move(id), std::move(label), "", true, std::move(children)};
}

// The items that become events for one window.
constexpr std::pair<std::string_view, std::string_view> kFocusedWindowEvents[] = {
    {kMenuSave, "native-save"},   {kMenuSettings, "native-settings"}, {kMenuUndo, "native-undo"},
    {kMenuRedo, "native-redo"},   {kMenuPaste, "native-paste"},
};

}  // namespace

// Linux desktops have no Services, Hide or Hide Others, so the application menu
// holds only our own items. Accelerators are written in GTK's notation.
shell::Menu build_app_menu(shell::AppHandle&) {
  const std::string name = app_config::kApplicationName;
  shell::Menu menu;
  menu.items.push_back(submenu("app-info", name,
                               {action(kMenuAbout, fmt::format("About {}", name)), separator(),
                                action(kMenuSettings, "Settings...", "<Primary>comma"), separator(),
                                action(kMenuQuit, fmt::format("Quit {}", name), "<Primary>q")}));
  menu.items.push_back(submenu("file", "File",
                               {action(kMenuSave, "Save", "<Primary>s"), separator(),
                                standard(shell::standard_item::kCloseWindow, "Close Window", "<Primary>w")}));
  // Undo, Redo and Paste use ids from kFocusedWindowEvents, so choosing one sends an event to a
  // window. Cut, Copy and Select All are standard items under the shell's own ids.
  menu.items.push_back(submenu("edit", "Edit",
                               {action(kMenuUndo, "Undo", "<Primary>z"), action(kMenuRedo, "Redo", "<Primary><Shift>z"),
                                separator(), standard(shell::standard_item::kCut, "Cut", "<Primary>x"),
                                standard(shell::standard_item::kCopy, "Copy", "<Primary>c"),
                                action(kMenuPaste, "Paste", "<Primary>v"),
                                standard(shell::standard_item::kSelectAll, "Select All", "<Primary>a")}));
  menu.items.push_back(
      submenu("view", "View", {standard(shell::standard_item::kToggleFullScreen, "Toggle Full Screen", "F11")}));
  // rebuild_window_menu names this submenu by the same constant, so the id here must stay
  // kWindowMenuId.
  menu.items.push_back(submenu(kWindowMenuId, "Window",
                               {standard(shell::standard_item::kMinimize, "Minimize"),
                                standard(shell::standard_item::kZoom, "Zoom"), separator(),
                                standard(shell::standard_item::kCloseWindow, "Close Window")}));
  menu.items.push_back(submenu("help", "Help", {}));
  return menu;
}

std::vector<MenuItem> window_menu_entries(std::vector<shell::WindowInfo> windows) {
  struct Keyed {
    std::string key;
    const shell::WindowInfo* window;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(windows.size());
  // The pointers lead into `windows`, a by-value parameter that stays unchanged until the return,
  // so they hold while the sort moves the keys. Titles "Beta", "alpha" and "" come out as "",
  // "alpha", "beta".
  for (const auto& w : windows) keyed.push_back({text::to_lower(w.title), &w});
  // std::string compares bytes as unsigned chars, so UTF-8 sorts by code point.
  std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (a.key != b.key) return a.key < b.key;
    // std::sort does not keep equal elements in order, so the label settles the order of windows
    // that share a title.
    return a.window->label < b.window->label;
  });
  std::vector<MenuItem> entries;
  for (const auto& k : keyed) {
    // A title of white space alone trims to nothing and would give an entry without visible text,
    // hence the label instead.
    auto title = text::trim_white_space(k.window->title);
    entries.push_back(action(kWindowEntryPrefix + k.window->label,
                             title.empty() ? k.window->label : std::string(title)));
  }
  return entries;
}

// The window list is read afresh on each call and nothing is cached, so the menu changes only when
// this runs, as at start-up and after a window is destroyed.
Result<void> rebuild_window_menu(shell::AppHandle& app) {
  auto& shell = app.shell();
  return shell.replace_menu_items(kWindowMenuId, kWindowEntryPrefix, window_menu_entries(shell.windows()));
}

shell::AboutInfo about_metadata() {
  return {app_config::kApplicationName, app_config::kVersion, "", app_config::kCopyrightNotice, ""};
}

Result<void> show_about_panel(shell::AppHandle& app) { return app.shell().show_about(about_metadata()); }

void on_menu_event(shell::AppHandle& app, const shell::MenuEvent& event) {
  auto& shell = app.shell();
  const std::string_view id = event.id;
  if (id == kMenuAbout) {
    if (auto shown = show_about_panel(app); !shown)
      logging::logger("app_lib")->error("Failed to open About: {}", shown.error().message);
    return;
  }
  // Quit ends nothing by itself: it sends the windows the same event that on_run_event sends after
  // vetoing an exit.
  if (id == kMenuQuit) {
    (void)shell.emit_to_all(kNativeQuitEvent, nullptr);
    return;
  }
  if (id.starts_with(kWindowEntryPrefix)) {
    // "window.open.play-2" gives "play-2". Going through string_view leaves the array's
    // terminating zero out of the prefix length.
    auto label = id.substr(std::string_view(kWindowEntryPrefix).size());
    auto windows = shell.windows();
    // The window may have closed since the menu was built, so its label is checked against the
    // windows open now.
    if (std::any_of(windows.begin(), windows.end(), [&](const auto& w) { return w.label == label; }))
      (void)shell.present_window(label);
    return;
  }
  auto mapped = std::find_if(std::begin(kFocusedWindowEvents), std::end(kFocusedWindowEvents),
                             [&](const auto& entry) { return entry.first == id; });
  if (mapped == std::end(kFocusedWindowEvents)) return;
  auto windows = shell.windows();
  // A label given by the event is binding: if that window is gone, the search does not fall back
  // to the focused one.
  auto target = event.window_label
                    ? std::find_if(windows.begin(), windows.end(),
                                   [&](const auto& w) { return w.label == *event.window_label; })
                    : std::find_if(windows.begin(), windows.end(), [](const auto& w) { return w.focused; });
  // A window that has gone meanwhile, or no focused one: nothing.
  if (target == windows.end()) return;
  (void)shell.emit_to(target->label, mapped->second, nullptr);
}

}  // namespace tessmarch::app
