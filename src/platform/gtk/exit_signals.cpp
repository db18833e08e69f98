// SIGINT and SIGTERM (Ctrl+C, a session that ends, `kill`) are exit requests
// without a code, as the Quit item is: the windows are asked first.
#include <glib-unix.h>

#include <csignal>

#include "platform/gtk/gtk_app.hpp"

namespace tessmarch::gtk {

namespace {

gboolean on_exit_signal(gpointer data) {
  static_cast<GtkApp*>(data)->request_exit();
  return G_SOURCE_CONTINUE;
}

}  // namespace

void GtkApp::install_exit_signals() {
  // Handled inside the main loop, so the request runs on the main thread like
  // every other.
  exit_signal_sources_.push_back(g_unix_signal_add(SIGINT, on_exit_signal, this));
  exit_signal_sources_.push_back(g_unix_signal_add(SIGTERM, on_exit_signal, this));
}

void GtkApp::remove_exit_signals() {
  for (auto source : exit_signal_sources_) g_source_remove(source);
  exit_signal_sources_.clear();
}

}  // namespace tessmarch::gtk
