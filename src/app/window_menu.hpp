// The native menu with its Window menu, the About dialog, and the handler of
// chosen menu items. Everything here runs on the main thread.
#pragma once

#include <string_view>
#include <vector>

#include "platform/result.hpp"
#include "platform/shell/app_handle.hpp"
#include "platform/shell/menu.hpp"

namespace tessmarch::app {

inline constexpr char kMenuAbout[] = "app-about";
inline constexpr char kMenuSettings[] = "app-settings";
inline constexpr char kMenuQuit[] = "app-quit";
inline constexpr char kMenuSave[] = "app-save";
inline constexpr char kMenuUndo[] = "app-undo";
inline constexpr char kMenuRedo[] = "app-redo";
inline constexpr char kMenuPaste[] = "app-paste";
inline constexpr char kWindowMenuId[] = "__app_window_menu__";
inline constexpr char kWindowEntryPrefix[] = "window.open.";

shell::Menu build_app_menu(shell::AppHandle& app);

// The Window menu's entries for these windows: sorted by title in lower case
// (ties by label), each showing its trimmed title or, when that is empty, its
// label.
std::vector<shell::MenuItem> window_menu_entries(std::vector<shell::WindowInfo> windows);
// Lists the open windows in the Window menu; answers the shell's error text.
Result<void> rebuild_window_menu(shell::AppHandle& app);

// Save, Undo, Redo, Paste and Settings go to the window whose menu bar was used,
// or, when the shell cannot tell, to the focused window.
void on_menu_event(shell::AppHandle& app, const shell::MenuEvent& event);

// The About dialog's values, and showing it.
shell::AboutInfo about_metadata();
Result<void> show_about_panel(shell::AppHandle& app);

}  // namespace tessmarch::app
