// One application window: a GTK toplevel holding one webview, named by its label.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "platform/gtk/page_outbox.hpp"
#include "platform/gtk/page_recovery_state.hpp"

namespace tessmarch::gtk {

class GtkApp;

struct AppWindow {
  GtkApp* app = nullptr;
  std::uint64_t id = 0;  // never reused, unlike labels
  std::string label;
  std::string title;
  GtkWidget* window = nullptr;
  // A vertical box: a menu bar, when the window gets one, above the webview.
  GtkWidget* layout = nullptr;
  WebKitWebView* webview = nullptr;
  // The window's own copy of the application's menu bar and its accelerators.
  GtkWidget* menu_bar = nullptr;
  GtkAccelGroup* accels = nullptr;
  WebKitUserContentManager* content = nullptr;
  bool resizable = true;
  GdkRectangle last_frame{0, 0, 0, 0};
  // How the page's unexpected ends went so far (see page_recovery).
  PageRecoveryState recovery;
  // Messages waiting for the page to take the one it was handed.
  PageOutbox outbox;
};

// The script that tells a page which window it is in, before its own scripts run.
// The label goes in as a JSON string literal, never as spliced text.
std::string window_label_script(const std::string& label);

}  // namespace tessmarch::gtk
