/*
 * Loads a window's page again after its web process ended unexpectedly, unless next_recovery_step
 * decides against it. The address is worked out at once, but the load itself waits for an idle
 * callback on the main loop.
 */
#include "platform/gtk/page_recovery.hpp"

#include <chrono>
#include <memory>

#include "platform/gtk/gtk_app.hpp"
#include "platform/logging/logging.hpp"

namespace tessmarch::gtk {

namespace {

auto log() { return logging::logger("tessmarch::platform::gtk"); }

// Holds the window's id and its own copy of the address, so it depends on neither the window nor
// the webview's string while it waits.
struct PendingReload {
  GtkApp* app;
  std::uint64_t window_id;
  std::string url;
};

gboolean reload_page(gpointer data) {
  // Takes ownership first, so the request is freed whether or not the window is still there.
  std::unique_ptr<PendingReload> pending(static_cast<PendingReload*>(data));
  // The window may have been closed in the meantime.
  if (auto* window = pending->app->find_window(pending->window_id))
    webkit_web_view_load_uri(window->webview, pending->url.c_str());
  return G_SOURCE_REMOVE;
}

}  // namespace

void recover_ended_page(AppWindow& window, WebKitWebProcessTerminationReason reason) {
  // Checked before the recovery step is asked for, so a deliberate end never enters into that
  // decision.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) {
    log()->info("the page of window {} was ended on purpose", window.label);
    return;
  }
  const char* cause = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "memory limit" : "crash";
  // The steady clock keeps changes to the system time out of the intervals between failures.
  const auto step = next_recovery_step(window.recovery, std::chrono::steady_clock::now());
  if (!step.reload) {
    log()->error("the page of window {} ended unexpectedly ({}) and its reloads do not start; leaving it",
                 window.label, cause);
    return;
  }
  const char* uri = webkit_web_view_get_uri(window.webview);
  auto url = recovered_page_url(uri ? uri : "", step.again);
  log()->error("the page of window {} ended unexpectedly ({}); loading it again", window.label, cause);
  // Not from inside the signal: the webview is still tearing the old process down.
  g_idle_add(reload_page, new PendingReload{window.app, window.id, std::move(url)});
}

}  // namespace tessmarch::gtk
