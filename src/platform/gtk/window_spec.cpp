/*
 * Builds a WindowSpec from either the JSON arguments of a call or a window definition, stopping at
 * the first value that breaks a rule. Both routes pass the label through validate_window_label and
 * the page through app_page_url, so a finished spec has a checked name and an absolute address on
 * the application's origin. The same origin test decides which navigations are allowed.
 * keep_inside stands apart and works on rectangles alone.
 */
#include "platform/gtk/window_spec.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "app_config/content_security.hpp"
#include "platform/gtk/facility_args.hpp"

namespace tessmarch::gtk {

namespace {

constexpr std::size_t kMaxLabelLength = 128;
constexpr double kMaxWindowExtent = 100'000;

bool label_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '/' ||
         c == ':' || c == '_';
}

// A colon counts only with a well-formed scheme before it: `mailto:x` has one, but
// `index.html?t=1:2` does not, because the `?` fails the character test.
bool has_scheme(std::string_view url) {
  auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  auto scheme = url.substr(0, colon);
  auto first = scheme.front();
  if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))) return false;
  for (char c : scheme)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
          c == '.'))
      return false;
  // A colon after a "/", "?" or "#" belongs to the path or query, not to a scheme.
  return url.substr(0, colon).find_first_of("/?#") == std::string_view::npos;
}

Result<void> check_extent(std::string_view key, double value) {
  // Negating `value > 0` also turns away NaN, which compares false with everything. The upper
  // limit itself is accepted.
  if (!(value > 0) || value > kMaxWindowExtent)
    return Error(fmt::format("window.create: {} must be a positive number of logical pixels", key));
  return ok();
}

}  // namespace

// Shrinking comes before moving so that the upper clamp bound does not drop below the lower one,
// as std::clamp requires. In an area from 0 to 1000, a window 300 wide at 900 ends up at 700.
Rect keep_inside(Rect window, const Rect& area) {
  window.width = std::min(window.width, area.width);
  window.height = std::min(window.height, area.height);
  window.x = std::clamp(window.x, area.x, area.x + area.width - window.width);
  window.y = std::clamp(window.y, area.y, area.y + area.height - window.height);
  return window;
}

Result<void> validate_window_label(std::string_view label) {
  bool fits = !label.empty() && label.size() <= kMaxLabelLength;
  for (char c : label) fits = fits && label_char(c);
  if (!fits)
    return Error(fmt::format(
        "Window label `{}` must be 1 to 128 characters of letters, digits, `-`, `/`, `:` and `_`", label));
  return ok();
}

bool is_app_origin_url(std::string_view uri) {
  std::string_view origin = app_config::kAppOrigin;
  if (!uri.starts_with(origin)) return false;
  auto rest = uri.substr(origin.size());
  // The origin must end here, otherwise a longer host or a port that merely begins with the same
  // text would pass.
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

bool is_allowed_navigation(std::string_view uri) {
  return is_app_origin_url(uri) || uri == "about:blank" || uri == "about:srcdoc";
}

Result<std::string> app_page_url(std::string_view url) {
  auto refused = [&] { return Error(fmt::format("Window URL `{}` is not a page of the application", url)); };
  // Bytes are read as unsigned so that UTF-8 text, with bytes of 0x80 and above, is not mistaken
  // for values below 0x20.
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7F || c == '\\') return refused();
  if (is_app_origin_url(url)) return std::string(url);
  if (has_scheme(url) || url.starts_with("//")) return refused();
  while (url.starts_with("/")) url.remove_prefix(1);
  // `a.html` and `/a.html` give the same address, and an empty `url` gives the origin with a
  // slash.
  return fmt::format("{}/{}", app_config::kAppOrigin, url);
}

Result<WindowSpec> window_spec_from_args(const nlohmann::ordered_json& args) {
  FacilityArgs in("window.create", args);
  WindowSpec spec;
  auto label = in.text("label");
  if (!label) return label.error();
  if (auto valid = validate_window_label(*label); !valid) return valid.error();
  spec.label = std::move(*label);

  auto url = in.text("url");
  if (!url) return url.error();
  auto page = app_page_url(*url);
  if (!page) return page.error();
  spec.url = std::move(*page);

  auto title = in.optional_text("title");
  if (!title) return title.error();
  spec.title = title->value_or("");

  for (auto [key, target] : {std::pair{"width", &spec.width}, std::pair{"height", &spec.height}}) {
    auto value = in.number(key);
    if (!value) return value.error();
    if (auto fits = check_extent(key, *value); !fits) return fits.error();
    *target = *value;
  }
  // Positions may be negative, so only the two minimums go on to the range check below.
  for (auto [key, target] : {std::pair{"minWidth", &spec.min_width}, std::pair{"minHeight", &spec.min_height},
                             std::pair{"x", &spec.x}, std::pair{"y", &spec.y}}) {
    auto value = in.optional_number(key);
    if (!value) return value.error();
    *target = *value;
  }
  for (auto [key, value] : {std::pair{"minWidth", spec.min_width}, std::pair{"minHeight", spec.min_height}})
    if (value)
      if (auto fits = check_extent(key, *value); !fits) return fits.error();

  struct Flag {
    const char* key;
    bool* target;
    bool fallback;
  };
  // An absent flag takes the fallback from this table, which overwrites the default in WindowSpec,
  // so a change of default has to be made in both places.
  for (auto flag : {Flag{"center", &spec.center, false}, Flag{"resizable", &spec.resizable, true},
                    Flag{"decorations", &spec.decorations, true}, Flag{"alwaysOnTop", &spec.always_on_top, false},
                    Flag{"preventOverflow", &spec.prevent_overflow, false}, Flag{"visible", &spec.visible, true}}) {
    auto value = in.optional_flag(flag.key);
    if (!value) return value.error();
    *flag.target = value->value_or(flag.fallback);
  }
  return spec;
}

// Options not copied here, such as the position and decorations, keep the defaults of WindowSpec.
Result<WindowSpec> window_spec_from_definition(const shell::WindowDefinition& definition) {
  if (auto valid = validate_window_label(definition.label); !valid) return valid.error();
  auto page = app_page_url(definition.url);
  if (!page) return page.error();
  WindowSpec spec;
  spec.label = definition.label;
  spec.url = std::move(*page);
  spec.title = definition.title;
  spec.width = definition.width;
  spec.height = definition.height;
  // Zero or less means no minimum, so the field stays empty.
  if (definition.min_width > 0) spec.min_width = definition.min_width;
  if (definition.min_height > 0) spec.min_height = definition.min_height;
  spec.resizable = definition.resizable;
  spec.visible = definition.visible;
  return spec;
}

}  // namespace tessmarch::gtk
