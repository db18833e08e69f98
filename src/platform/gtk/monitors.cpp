/*
 * Asks GDK about monitors and window frames and converts the answers to JSON or Rect. Nothing is
 * cached, so each call sees the current monitor layout. The monitor pointers handed out belong to
 * the display: callers must not unref them, nor keep them without a reference of their own.
 */
#include "platform/gtk/monitors.hpp"

namespace tessmarch::gtk {

// GDK may not know the model; the name is then JSON null, so the member is present either way.
nlohmann::ordered_json monitor_info(GdkMonitor* monitor) {
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  const char* model = gdk_monitor_get_model(monitor);
  return {{"name", model ? nlohmann::ordered_json(model) : nlohmann::ordered_json(nullptr)},
          {"x", area.x},
          {"y", area.y},
          {"width", area.width},
          {"height", area.height},
          {"scaleFactor", gdk_monitor_get_scale_factor(monitor)}};
}

std::vector<GdkMonitor*> all_monitors() {
  std::vector<GdkMonitor*> monitors;
  auto* display = gdk_display_get_default();
  if (!display) return monitors;
  for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i)
    if (auto* monitor = gdk_display_get_monitor(display, i)) monitors.push_back(monitor);
  return monitors;
}

// A widget has a GDK window only once it is realized, so a window not yet realized gives null.
GdkMonitor* monitor_of(GtkWidget* window) {
  auto* display = gdk_display_get_default();
  auto* surface = gtk_widget_get_window(window);
  if (!display || !surface) return nullptr;
  return gdk_display_get_monitor_at_window(display, surface);
}

std::optional<Rect> work_area_near(double x, double y) {
  auto* display = gdk_display_get_default();
  if (!display) return std::nullopt;
  // The cast cuts toward zero, so 1919.8 is looked up as 1919. For a point outside every monitor
  // GDK picks a nearby one, so the primary monitor serves only when that gives nothing.
  auto* monitor = gdk_display_get_monitor_at_point(display, static_cast<int>(x), static_cast<int>(y));
  if (!monitor) monitor = gdk_display_get_primary_monitor(display);
  if (!monitor) return std::nullopt;
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  return Rect{double(area.x), double(area.y), double(area.width), double(area.height)};
}

Rect outer_frame(GtkWidget* window) {
  if (auto* surface = gtk_widget_get_window(window)) {
    GdkRectangle frame;
    gdk_window_get_frame_extents(surface, &frame);
    return {double(frame.x), double(frame.y), double(frame.width), double(frame.height)};
  }
  // Not realized yet: GTK's own position and size stand in, and that size does not count the
  // window manager's decorations.
  int x = 0, y = 0, width = 0, height = 0;
  gtk_window_get_position(GTK_WINDOW(window), &x, &y);
  gtk_window_get_size(GTK_WINDOW(window), &width, &height);
  return {double(x), double(y), double(width), double(height)};
}

}  // namespace tessmarch::gtk
