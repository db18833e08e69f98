// The pages' window.alert and window.confirm, shown as the dialog facility's
// message dialogs (and answered by its script in test runs).
#pragma once

#include <webkit2/webkit2.h>

#include "platform/facilities/dialog_script.hpp"
#include "platform/gtk/app_window.hpp"

namespace tessmarch::gtk {

// The script every dialog answers from in test runs, or null when none is set. The
// print dialog reads the same script, so one file drives a whole scenario.
facilities::DialogScript* dialog_script();

// TRUE when the dialog was taken over; other kinds keep WebKit's own handling.
gboolean answer_script_dialog(AppWindow& window, WebKitScriptDialog* dialog);

}  // namespace tessmarch::gtk
