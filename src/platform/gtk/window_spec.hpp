// What a window is made from, decoded and checked before anything is created:
// labels are unique names of a limited alphabet, and pages are the application's.
// No GTK in here, so the rules are tested on their own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/result.hpp"
#include "platform/shell/app_context.hpp"

namespace tessmarch::gtk {

struct WindowSpec {
  std::string label;
  std::string url;  // absolute, on the application's origin
  std::string title;
  double width = 800;  // inner size, logical units
  double height = 600;
  std::optional<double> min_width;
  std::optional<double> min_height;
  std::optional<double> x;  // outer position, logical units
  std::optional<double> y;
  bool center = false;
  bool resizable = true;
  bool decorations = true;
  bool always_on_top = false;
  bool prevent_overflow = false;
  bool visible = true;
};

struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

// Moves and, if it must, shrinks `window` so that it lies inside `area`.
Rect keep_inside(Rect window, const Rect& area);

// Letters, digits and "-", "/", ":", "_"; 1 to 128 characters.
Result<void> validate_window_label(std::string_view label);

// True for addresses on the application's origin (and the origin itself).
bool is_app_origin_url(std::string_view uri);

// Whether a frame may navigate to `uri`: the application's pages, and the empty
// documents that frames start with. Everything else is refused.
bool is_allowed_navigation(std::string_view uri);

// A window's page as the interface names it ("index.html?doc=1", "/index.html",
// or a full address on the origin), made absolute. Any other scheme, host or a
// protocol-relative address is refused.
Result<std::string> app_page_url(std::string_view url);

// The arguments of `window.create`: {label, url, title, width, height, minWidth?,
// minHeight?, x?, y?, center, resizable, decorations, alwaysOnTop, preventOverflow, …}.
Result<WindowSpec> window_spec_from_args(const nlohmann::ordered_json& args);

Result<WindowSpec> window_spec_from_definition(const shell::WindowDefinition& definition);

}  // namespace tessmarch::gtk
