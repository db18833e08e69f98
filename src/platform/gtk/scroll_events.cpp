/*
 * Turns a GDK scroll event into the record the scroll observer gets, judging precision by the
 * device behind it.
 */
#include "platform/gtk/scroll_events.hpp"

namespace tessmarch::gtk {

bool is_precise_source(GdkInputSource source) {
  return source == GDK_SOURCE_TOUCHPAD || source == GDK_SOURCE_TRACKPOINT;
}

shell::ScrollEventInfo scroll_event_info(std::int64_t window, GdkEvent* event) {
  shell::ScrollEventInfo info;
  info.window = window;
  info.time_ms = gdk_event_get_time(event);
  // The source device is the physical one; without one the event counts as not precise.
  GdkDevice* device = gdk_event_get_source_device(event);
  info.precise = device != nullptr && is_precise_source(gdk_device_get_source(device));
  return info;
}

}  // namespace tessmarch::gtk
