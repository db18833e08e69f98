// What a window does when the web process of its page ends without being asked to (a crash, or
// the system ending it for its memory): the page is loaded again, with a query flag that tells
// it so, and reopens its document itself.
#pragma once

#include <webkit2/webkit2.h>

#include "platform/gtk/app_window.hpp"
#include "platform/gtk/page_reload_url.hpp"

namespace tessmarch::gtk {

// Called from the webview's web-process-terminated signal; reloads the page on the next turn
// of the main loop unless the process was ended on purpose.
void recover_ended_page(AppWindow& window, WebKitWebProcessTerminationReason reason);

}  // namespace tessmarch::gtk
