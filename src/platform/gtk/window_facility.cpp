// The window and event facilities: the operations the interface's window openers
// and its event bus call. Positions and sizes are logical units; a missing label
// means the calling window.
#include <algorithm>

#include <fmt/format.h>

#include "platform/gtk/facilities.hpp"
#include "platform/gtk/gtk_app.hpp"
#include "platform/gtk/monitors.hpp"
#include "platform/gtk/render_nodes.hpp"

namespace tessmarch::gtk {

namespace {

using json = nlohmann::ordered_json;

// Resolves the window an operation acts on. A label without a window is an error, so the
// operations below can use the pointer without a null check once the result has been tested.
Result<AppWindow*> target(GtkApp& app, const FacilityCaller& caller, const FacilityArgs& args) {
  auto label = args.optional_text("label");
  if (!label) return label.error();
  auto name = label->value_or(caller.label);
  auto* window = app.find_window(name);
  if (!window) return Error(fmt::format("window {} not found", name));
  return window;
}

GtkWindow* gtk_of(AppWindow* window) { return GTK_WINDOW(window->window); }

Result<json> create(GtkApp& app, const FacilityCaller&, const FacilityArgs& args) {
  auto spec = window_spec_from_args(args.whole());
  // The arguments become a checked spec before any window is made. The answer is null and not a
  // handle: later calls reach the window by its label.
  if (!spec) return spec.error();
  auto created = app.create_window(*spec);
  if (!created) return created.error();
  return json(nullptr);
}

// The label is required here, with no fallback to the calling window, and a label without a window
// answers false where other operations return an error.
Result<json> exists(GtkApp& app, const FacilityCaller&, const FacilityArgs& args) {
  auto label = args.text("label");
  if (!label) return label.error();
  return json(app.find_window(*label) != nullptr);
}

Result<json> labels(GtkApp& app, const FacilityCaller&, const FacilityArgs&) {
  json list = json::array();
  for (auto* window : app.window_list()) list.push_back(window->label);
  return list;
}

// An operation on the target window that needs nothing else.
template <void (*Apply)(GtkApp&, AppWindow*)>
Result<json> on_target(GtkApp& app, const FacilityCaller& caller, const FacilityArgs& args) {
  auto window = target(app, caller, args);
  if (!window) return window.error();
  // `Apply` is a template argument, so each use yields a plain function with the signature the
  // operation table needs.
  Apply(app, *window);
  return json(nullptr);
}

void show(GtkApp&, AppWindow* w) { gtk_widget_show(w->window); }
void unminimize(GtkApp&, AppWindow* w) { gtk_window_deiconify(gtk_of(w)); }
// Presenting also shows a hidden window and restores a minimized one; the window manager has the
// last word on focus.
void focus(GtkApp&, AppWindow* w) { gtk_window_present(gtk_of(w)); }
// Takes the same path as the frame's close button, while `destroy` below skips the close request.
void close(GtkApp& app, AppWindow* w) { app.request_close(*w); }
void destroy(GtkApp& app, AppWindow* w) { app.schedule_destroy(*w); }

Result<json> set_always_on_top(GtkApp& app, const FacilityCaller& caller, const FacilityArgs& args) {
  auto window = target(app, caller, args);
  if (!window) return window.error();
  auto on_top = args.flag("alwaysOnTop");
  if (!on_top) return on_top.error();
  // A hint to the window manager, which may ignore it.
  gtk_window_set_keep_above(gtk_of(*window), *on_top);
  return json(nullptr);
}

// Composited drawing moves a whole view without painting it again; drawn directly, a key shows a
// frame sooner. With a graphics device the page is always composited.
Result<json> set_composited(GtkApp& app, const FacilityCaller& caller, const FacilityArgs& args) {
  auto window = target(app, caller, args);
  if (!window) return window.error();
  auto composited = args.flag("composited");
  if (!composited) return composited.error();
  // With a render node the flag is still read and a bad one refused, but the policy stays as it is
  // and the call succeeds.
  if (draws_on_processor())
    webkit_settings_set_hardware_acceleration_policy(
        webkit_web_view_get_settings((*window)->webview),
        *composited ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  return json(nullptr);
}

Result<json> set_position(GtkApp& app, const FacilityCaller& caller, const FacilityArgs& args) {
  auto window = target(app, caller, args);
  if (!window) return window.error();
  auto x = args.number("x");
  if (!x) return x.error();
  auto y = args.number("y");
  if (!y) return y.error();
  // The casts drop the fraction: 100.9 becomes 100 and -0.5 becomes 0.
  gtk_window_move(gtk_of(*window), static_cast<int>(*x), static_cast<int>(*y));
  return json(nullptr);
}

// What the window holds above its webview (the menu bar).
int menu_height_of(AppWindow* w) {
  int menu_height = 0;
  // The list belongs to the caller but the widgets in it do not, so only the list is freed below.
  GList* children = gtk_container_get_children(GTK_CONTAINER(w->layout));
  for (GList* child = children; child; child = child->next) {
    if (child->data == static_cast<gpointer>(w->webview)) continue;
    int natural = 0;
    // The natural height comes from the widget's own request, so it does not depend on the window
    // having been laid out.
    gtk_widget_get_preferred_height(GTK_WIDGET(child->data), nullptr, &natural);
    menu_height += natural;
  }
  g_list_free(children);
  return menu_height;
}

// Sizes a window to the viewport that a width x height asks for (the menu bar comes on top), or
// with `outer` to an outer frame of width x height as `window.geometry` reports it, which is
// what a saved geometry holds.
Result<json> set_size(GtkApp& app, const FacilityCaller& caller, const FacilityArgs& args) {
  auto window = target(app, caller, args);
  if (!window) return window.error();
  auto width = args.number("width");
  if (!width) return width.error();
  auto height = args.number("height");
  if (!height) return height.error();
  auto outer = args.optional_flag("outer");
  if (!outer) return outer.error();
  // Written as a negated comparison so that NaN, which is not greater than 0, is refused too.
  if (!(*width > 0) || !(*height > 0)) return Error("window.set_size: width and height must be positive");
  auto* w = *window;
  int window_width = static_cast<int>(*width);
  // For a viewport of 800x600 under a menu bar 30 high, the window becomes 800x630.
  int window_height = static_cast<int>(*height) + menu_height_of(w);
  if (outer->value_or(false)) {
    // A frame the window manager draws is taken off; both sizes as the display server has them
    // now, so a resize not yet answered counts in neither.
    window_height = static_cast<int>(*height);
    // A window not yet realized has no surface to measure, so the requested outer size is then
    // used unchanged.
    if (auto* surface = gtk_widget_get_window(w->window)) {
      int own_width = 0, own_height = 0;
      gdk_window_get_geometry(surface, nullptr, nullptr, &own_width, &own_height);
      auto frame = outer_frame(w->window);
      // With an outer frame of 802x637 around a window of 800x600, the frame takes 2 and 37, so a
      // request for 1002x737 gives a window of 1000x700. The max keeps a frame reported smaller
      // than the window from enlarging the result.
      window_width -= std::max(0, static_cast<int>(frame.width) - own_width);
      window_height -= std::max(0, static_cast<int>(frame.height) - own_height);
    }
    // A request smaller than the frame would go to zero or below: height 30 less 37 is -7, which
    // becomes 1.
    window_width = std::max(1, window_width);
    window_height = std::max(1, window_height);
  }
  // GTK sizes a window that is not resizable from what its content requests, so there the size is
  // requested on the webview. `window_height` includes the menu bar in both modes and it is taken
  // off again: 630 less 30 asks for a webview of 600.
  if (w->resizable) {
    gtk_window_resize(gtk_of(w), window_width, window_height);
  } else {
    gtk_widget_set_size_request(GTK_WIDGET(w->webview), window_width,
                                std::max(1, window_height - menu_height_of(w)));
  }
  return json(nullptr);
}

Result<json> set_title(GtkApp& app, const FacilityCaller& caller, const FacilityArgs& args) {
  auto window = target(app, caller, args);
  if (!window) return window.error();
  auto title = args.text("title");
  if (!title) return title.error();
  (*window)->title = std::move(*title);
  // Called after the record has its new title, so the app finds that one when it reads the window.
  app.window_title_changed(**window);
  return json(nullptr);
}

Result<json> title(GtkApp& app, const FacilityCaller& caller, const FacilityArgs& args) {
  auto window = target(app, caller, args);
  if (!window) return window.error();
  // Reads the title GTK holds, not the record's field that set_title writes; GTK gives null for a
  // window that has none.
  const char* text = gtk_window_get_title(gtk_of(*window));
  return json(text ? text : "");
}

// GTK reports a whole number here, so a fractional desktop scale does not show in it.
double scale_of(AppWindow* w) { return gtk_widget_get_scale_factor(w->window); }

Result<json> outer_position(GtkApp& app, const FacilityCaller& caller, const FacilityArgs& args) {
  auto window = target(app, caller, args);
  if (!window) return window.error();
  auto frame = outer_frame((*window)->window);
  return json{{"x", frame.x}, {"y", frame.y}};
}

Result<json> inner_size(GtkApp& app, const FacilityCaller& caller, const FacilityArgs& args) {
  auto window = target(app, caller, args);
  if (!window) return window.error();
  // Measures the webview alone, without the menu bar: the same area that set_size without `outer`
  // asks for. It is the size last allocated, so a resize still under way is not in it.
  GtkAllocation viewport;
  gtk_widget_get_allocation(GTK_WIDGET((*window)->webview), &viewport);
  return json{{"width", viewport.width}, {"height", viewport.height}};
}

Result<json> scale_factor(GtkApp& app, const FacilityCaller& caller, const FacilityArgs& args) {
  auto window = target(app, caller, args);
  if (!window) return window.error();
  return json(scale_of(*window));
}

Result<json> geometry(GtkApp& app, const FacilityCaller& caller, const FacilityArgs& args) {
  auto window = target(app, caller, args);
  if (!window) return window.error();
  // Position and size come from one reading of the frame, so they belong together, which separate
  // calls could not promise.
  auto frame = outer_frame((*window)->window);
  return json{{"x", frame.x},
              {"y", frame.y},
              {"width", frame.width},
              {"height", frame.height},
              {"scaleFactor", scale_of(*window)}};
}

Result<json> current_monitor(GtkApp& app, const FacilityCaller& caller, const FacilityArgs& args) {
  auto window = target(app, caller, args);
  if (!window) return window.error();
  auto* monitor = monitor_of((*window)->window);
  // No monitor for the window is an answer, null, and not an error.
  return monitor ? monitor_info(monitor) : json(nullptr);
}

Result<json> available_monitors(GtkApp&, const FacilityCaller&, const FacilityArgs&) {
  json list = json::array();
  for (auto* monitor : all_monitors()) list.push_back(monitor_info(monitor));
  return list;
}

Result<json> emit(GtkApp& app, const FacilityCaller& caller, const FacilityArgs& args) {
  auto event = args.text("event");
  if (!event) return event.error();
  // The nullopt means no target is named, where emit_to passes one. The caller's label goes along
  // as the sender, and the payload is handed on unchecked.
  if (auto sent = app.emit_from(caller.label, std::nullopt, *event, args.value("payload")); !sent)
    return sent.error();
  return json(nullptr);
}

Result<json> emit_to(GtkApp& app, const FacilityCaller& caller, const FacilityArgs& args) {
  // Unlike the window operations, this has no fallback to the caller: a missing target is an
  // error, reported before the event name is looked at.
  auto to = args.text("target");
  if (!to) return to.error();
  auto event = args.text("event");
  if (!event) return event.error();
  if (auto sent = app.emit_from(caller.label, *to, *event, args.value("payload")); !sent) return sent.error();
  return json(nullptr);
}

}  // namespace

// Maps operation names to the functions above, which have internal linkage and are reached from
// other files through this table, so a new operation needs an entry here. The transparent
// comparator allows a lookup by string_view without building a string.
const std::map<std::string, FacilityOperation, std::less<>>& window_operations() {
  // Built once, on the first call, and kept until the program ends, so the returned reference
  // stays valid for callers that hold on to it.
  static const std::map<std::string, FacilityOperation, std::less<>> operations{
      {"event.emit", emit},
      {"event.emit_to", emit_to},
      {"window.available_monitors", available_monitors},
      {"window.close", on_target<close>},
      {"window.create", create},
      {"window.current_monitor", current_monitor},
      {"window.destroy", on_target<destroy>},
      {"window.exists", exists},
      {"window.geometry", geometry},
      {"window.inner_size", inner_size},
      {"window.labels", labels},
      {"window.outer_position", outer_position},
      {"window.scale_factor", scale_factor},
      {"window.set_always_on_top", set_always_on_top},
      {"window.set_composited", set_composited},
      {"window.set_focus", on_target<focus>},
      {"window.set_position", set_position},
      {"window.set_size", set_size},
      {"window.set_title", set_title},
      {"window.show", on_target<show>},
      {"window.title", title},
      {"window.unminimize", on_target<unminimize>},
  };
  return operations;
}

}  // namespace tessmarch::gtk
