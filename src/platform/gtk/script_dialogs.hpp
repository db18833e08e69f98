// The pages' window.alert and window.confirm, shown as the dialog facility's
// message dialogs (and answered by its script in test runs).
#pragma once

#include <webkit2/webkit2.h>

#include "platform/gtk/app_window.hpp"

namespace tessmarch::gtk {

// TRUE when the dialog was taken over; other kinds keep WebKit's own handling.
gboolean answer_script_dialog(AppWindow& window, WebKitScriptDialog* dialog);

}  // namespace tessmarch::gtk
