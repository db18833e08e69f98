/*
 * Translates the GTK and WebKit signals of one window into calls on its app.
 * connect_window_signals passes the address of the AppWindow as the data of each handler, and `of`
 * turns it back into the window. The record must therefore stay at one address while connected,
 * and disconnect_window_signals must run before it is freed. Most handlers only forward;
 * on_configure also compares with the last frame, and on_decide_policy settles itself what may
 * load.
 */
#include "platform/gtk/webview_signals.hpp"

#include "platform/gtk/gtk_app.hpp"
#include "platform/gtk/page_recovery.hpp"
#include "platform/gtk/script_dialogs.hpp"
#include "platform/gtk/scroll_events.hpp"
#include "platform/logging/logging.hpp"

namespace tessmarch::gtk {

namespace {

auto log() { return logging::logger("tessmarch::platform::gtk"); }

AppWindow& of(gpointer data) { return *static_cast<AppWindow*>(data); }

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto& window = of(data);
  window.app->request_close(window);
  return TRUE;  // the close request decides, not GTK
}

void on_destroy(GtkWidget*, gpointer data) {
  auto& window = of(data);
  window.app->window_destroyed(window);
}

gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer data) {
  auto& window = of(data);
  window.app->window_event(window, shell::WindowEvent::Kind::kFocused);
  // FALSE here and in the handlers for blur, configure and scroll lets GTK go on with its own
  // handling of the event.
  return FALSE;
}

gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer data) {
  auto& window = of(data);
  window.app->window_event(window, shell::WindowEvent::Kind::kBlurred);
  return FALSE;
}

// Splits one configure event into moved and resized. Going from 0,0 800x600 to 0,0 1000x600 sends
// only kResized; an unchanged frame sends nothing, and when both changed kMoved goes first.
gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer data) {
  auto& window = of(data);
  GdkRectangle frame{event->x, event->y, event->width, event->height};
  bool moved = frame.x != window.last_frame.x || frame.y != window.last_frame.y;
  bool resized = frame.width != window.last_frame.width || frame.height != window.last_frame.height;
  // Stored before the events go out, so whatever they call already finds the new frame in the
  // record.
  window.last_frame = frame;
  if (moved) window.app->window_event(window, shell::WindowEvent::Kind::kMoved);
  if (resized) window.app->window_event(window, shell::WindowEvent::Kind::kResized);
  return FALSE;
}

// TRUE tells WebKit that the decision was made here. Navigations are used or ignored by
// is_allowed_navigation, and a request without a URI is refused as well. New windows are refused,
// and the remaining kind, responses, is left to WebKit's default by the FALSE at the end.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  auto& window = of(data);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (uri && is_allowed_navigation(uri)) {
      webkit_policy_decision_use(decision);
    } else {
      // Pages of other origins never load into a window that has the bridge.
      log()->warn("refused navigation of window {} to {}", window.label, uri ? uri : "");
      webkit_policy_decision_ignore(decision);
    }
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  return FALSE;
}

// Windows come only from the window facility, which checks label and page.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

// Seen before the page gets the event, which goes on unchanged.
gboolean on_scroll(GtkWidget*, GdkEventScroll* event, gpointer data) {
  auto& w = of(data);
  const auto& observer = w.app->scroll_observer();
  // Without an observer no record is built for the event.
  if (!observer) return FALSE;
  observer(scroll_event_info(static_cast<std::int64_t>(w.id), reinterpret_cast<GdkEvent*>(event)));
  return FALSE;
}

// Raised when the page closes itself, as with window.close(). It goes straight to
// schedule_destroy, without the request_close step that the frame's close button takes.
void on_close(WebKitWebView*, gpointer data) {
  auto& window = of(data);
  window.app->schedule_destroy(window);
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto& window = of(data);
  if (event != WEBKIT_LOAD_COMMITTED) return;
  // Until this is noted, another end of the web process counts as a reload that never started, and
  // after three of those in a row next_recovery_step stops asking for a reload. Earlier load
  // events do not count, as the new page is not in place yet.
  note_page_committed(window.recovery);
  window.app->page_committed(window);
}

gboolean on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
  recover_ended_page(of(data), reason);
  return FALSE;
}

gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
  return answer_script_dialog(of(data), dialog);
}

gboolean on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                           gpointer data) {
  auto& window = of(data);
  window.app->handle_ipc(window, value, reply);
  // TRUE claims the message, so replying to the page is left to handle_ipc.
  return TRUE;
}

}  // namespace

void connect_window_signals(AppWindow& w) {
  g_signal_connect(w.window, "delete-event", G_CALLBACK(on_delete), &w);
  g_signal_connect(w.window, "destroy", G_CALLBACK(on_destroy), &w);
  g_signal_connect(w.window, "focus-in-event", G_CALLBACK(on_focus_in), &w);
  g_signal_connect(w.window, "focus-out-event", G_CALLBACK(on_focus_out), &w);
  g_signal_connect(w.window, "configure-event", G_CALLBACK(on_configure), &w);
  g_signal_connect(w.webview, "decide-policy", G_CALLBACK(on_decide_policy), &w);
  g_signal_connect(w.webview, "create", G_CALLBACK(on_create), &w);
  g_signal_connect(w.webview, "close", G_CALLBACK(on_close), &w);
  g_signal_connect(w.webview, "scroll-event", G_CALLBACK(on_scroll), &w);
  g_signal_connect(w.webview, "load-changed", G_CALLBACK(on_load_changed), &w);
  g_signal_connect(w.webview, "web-process-terminated", G_CALLBACK(on_web_process_terminated), &w);
  g_signal_connect(w.webview, "script-dialog", G_CALLBACK(on_script_dialog), &w);
  // The detail after "::" limits this to messages posted to the script handler named "ipc"; that
  // name must be registered with the content manager for them to arrive.
  g_signal_connect(w.content, "script-message-with-reply-received::ipc", G_CALLBACK(on_script_message), &w);
}

// Handlers are matched by their data pointer, so this must be the same record that was connected.
// A new signal connected with &w on one of these three objects is covered without a change here;
// one on another object is not.
void disconnect_window_signals(AppWindow& w) {
  g_signal_handlers_disconnect_by_data(w.window, &w);
  g_signal_handlers_disconnect_by_data(w.webview, &w);
  g_signal_handlers_disconnect_by_data(w.content, &w);
}

}  // namespace tessmarch::gtk
