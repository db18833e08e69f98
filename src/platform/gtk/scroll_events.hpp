// What a native scroll event tells the story map's wheel probe.
#pragma once

#include <gtk/gtk.h>

#include "platform/shell/shell.hpp"

namespace tessmarch::gtk {

// Touchpads and trackpoints scroll in fine steps; everything else (mice, tablets,
// keyboards' scroll keys) counts as a wheel with notches.
bool is_precise_source(GdkInputSource source);

// The event as the probe records it: `window` names the toplevel it went to.
shell::ScrollEventInfo scroll_event_info(std::int64_t window, GdkEvent* event);

}  // namespace tessmarch::gtk
