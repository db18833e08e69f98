// The native menu as data: the shell realises it and reports chosen items by id.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tessmarch::shell {

// Items of kind kStandard carry one of these ids; the shell supplies their text
// and action, and never reports them as menu events.
namespace standard_item {
inline constexpr char kCut[] = "standard.cut";
inline constexpr char kCopy[] = "standard.copy";
inline constexpr char kSelectAll[] = "standard.select-all";
inline constexpr char kCloseWindow[] = "standard.close-window";
inline constexpr char kMinimize[] = "standard.minimize";
inline constexpr char kZoom[] = "standard.zoom";
inline constexpr char kToggleFullScreen[] = "standard.toggle-full-screen";
}  // namespace standard_item

struct MenuItem {
  enum class Kind { kAction, kSeparator, kSubmenu, kStandard };
  Kind kind = Kind::kAction;
  std::string id;
  std::string label;
  std::string accelerator;  // e.g. "<Primary>s"; empty for none
  bool enabled = true;
  std::vector<MenuItem> children;
};

struct Menu {
  std::vector<MenuItem> items;  // top-level submenus
};

// A custom item was chosen. Every window has its own menu bar on this desktop, so
// the shell says in whose bar; nullopt when it cannot tell.
struct MenuEvent {
  std::string id;
  std::optional<std::string> window_label;
};

}  // namespace tessmarch::shell
