// The one webview context of the program: persistent website data under the
// application's data folder, shared by every window, with its URI schemes.
#pragma once

#include <webkit2/webkit2.h>

#include "platform/result.hpp"

namespace tessmarch::gtk {

class GtkApp;

// Registers the application's origin and every scheme the builder was given, as
// secure and CORS-enabled; with `automation`, accepts WebDriver sessions.
Result<WebKitWebContext*> make_web_context(GtkApp& app, bool automation);

}  // namespace tessmarch::gtk
