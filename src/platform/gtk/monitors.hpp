// Monitors and window frames in logical units, as GDK reports them.
#pragma once

#include <optional>
#include <vector>

#include <gtk/gtk.h>
#include <nlohmann/json.hpp>

#include "platform/gtk/window_spec.hpp"

namespace tessmarch::gtk {

// {name, x, y, width, height, scaleFactor}: the monitor's work area.
nlohmann::ordered_json monitor_info(GdkMonitor* monitor);
std::vector<GdkMonitor*> all_monitors();
// The monitor showing most of the window, or nothing before it is mapped.
GdkMonitor* monitor_of(GtkWidget* window);
// The work area of the monitor at a point, else of the primary monitor.
std::optional<Rect> work_area_near(double x, double y);
// The outer frame (decorations included) of a window.
Rect outer_frame(GtkWidget* window);

}  // namespace tessmarch::gtk
