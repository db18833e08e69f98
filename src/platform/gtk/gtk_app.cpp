/*
 * Drives the application from opening the display to its orderly end. `start` must succeed before
 * `run`, which makes the menu and windows, calls the setup hook and then stays in the GTK main
 * loop until an exit request is let through. Work from other threads reaches the main thread
 * through a mutex-guarded queue that an idle source empties, and events and channel messages to
 * pages travel the same way. `shutdown` is shared by the end of `run` and the destructor.
 */
#include "platform/gtk/gtk_app.hpp"

#include <cstdio>

#include <fmt/format.h>

#include "app_config/content_security.hpp"
#include "platform/gtk/bridge_messages.hpp"
#include "platform/gtk/facilities.hpp"
#include "platform/gtk/file_watches.hpp"
#include "platform/gtk/uri_schemes.hpp"
#include "platform/gtk/web_context.hpp"
#include "platform/logging/logging.hpp"

namespace tessmarch::gtk {

// The handle receives a reference to the runtime, so `runtime_` must stay declared before
// `handle_`: members are built in declaration order.
GtkApp::GtkApp(GtkShellOptions options)
    : options_(options), runtime_(std::make_unique<runtime::Runtime>()), handle_(*this, states, *runtime_) {}

GtkApp::~GtkApp() {
  // Does nothing if `run` already shut down, but is needed when `run` returned early or was never
  // called.
  shutdown();
  // Tasks still running may post, emit or answer; let them end before anything
  // they could reach goes away.
  runtime_.reset();
  for (;;) {
    std::deque<std::function<void()>> dropped;
    {
      std::lock_guard lock(queue_mutex_);
      // Closed under the same lock as the swap, so no work can enter afterwards. The dropped
      // closures are destroyed without the lock because a destructor that calls `post` would
      // otherwise block on the mutex this thread already holds.
      queue_closed_ = true;
      dropped.swap(queue_);
    }
    if (dropped.empty()) break;
    dropped.clear();  // outside the lock: a dropped responder may post once more
  }
  // Work posted after the loop's last turn can leave the idle source behind, and it holds a
  // pointer to this object.
  if (drain_source_) g_source_remove(drain_source_);
  for (auto& [_, pending] : pending_replies_) {
    webkit_script_message_reply_return_error_message(pending.reply, "The application is quitting");
    webkit_script_message_reply_unref(pending.reply);
    g_object_unref(pending.context);
  }
  for (auto& [_, request] : pending_requests_) g_object_unref(request);
  if (web_context_) g_object_unref(web_context_);
  if (loop_) g_main_loop_unref(loop_);
}

Result<void> GtkApp::start(shell::AppContext context) {
  if (!gtk_init_check(nullptr, nullptr)) return Error("cannot open the display");
  context_ = std::move(context);
  g_set_prgname(context_.identifier.c_str());
  g_set_application_name(context_.product_name.c_str());
  // This must run before the insertion below, or it would find the application's own entry.
  for (const auto& [scheme, _] : uri_schemes)
    if (scheme == app_config::kAppScheme) return Error(fmt::format("the scheme {} is the application's own", scheme));
  // Inserting at the front moves the other schemes up by one position, so it is done before the
  // web context is made.
  uri_schemes.insert(uri_schemes.begin(), {app_config::kAppScheme, app_origin_handler(context_)});
  auto web = make_web_context(*this, options_.automation);
  if (!web) return web.error();
  web_context_ = *web;
  // Both objects exist only once `start` has come this far; `file_watches()` dereferences its
  // pointer without a check.
  facilities_ = std::make_unique<Facilities>(*this, options_.automation);
  file_watches_ = std::make_unique<FileWatches>(*this);
  return ok();
}

int GtkApp::run(shell::RunEventHandler on_run_event) {
  on_run_event_ = std::move(on_run_event);
  // Every window gets its bar when it is made, so the menu comes first.
  if (menu_builder) menu_ = menu_builder(handle_);
  // Under automation the session asks for the main window itself, so it is one
  // the driver controls.
  if (!options_.automation) {
    for (const auto& definition : context_.windows) {
      auto spec = window_spec_from_definition(definition);
      // A definition that gives no spec is turned into the same result type as a failed creation,
      // so one check covers both. On failure, windows already made stay until the destructor.
      auto created = spec ? create_window(*spec) : Result<AppWindow*>(spec.error());
      if (!created) {
        std::fprintf(stderr, "cannot create the window %s: %s\n", definition.label.c_str(),
                     created.error().message.c_str());
        return 1;
      }
    }
  }
  if (setup) {
    if (auto done = setup(handle_); !done) {
      std::fprintf(stderr, "Failed to setup app: %s\n", done.error().message.c_str());
      return 1;
    }
  }
  shell::RunEvent ready(shell::RunEvent::Kind::kReady);
  if (on_run_event_) on_run_event_(handle_, ready);

  // An `exit` called from the setup hook or the ready handler is merely queued, so it finds this
  // loop in place when the queue is drained.
  loop_ = g_main_loop_new(nullptr, FALSE);
  install_exit_signals();
  g_main_loop_run(loop_);
  remove_exit_signals();

  // The exit event goes out before `shutdown`, while any remaining windows still exist.
  shell::RunEvent ended(shell::RunEvent::Kind::kExit, exit_code_);
  if (on_run_event_) on_run_event_(handle_, ended);
  shutdown();
  return exit_code_;
}

void GtkApp::shutdown() {
  if (shutting_down_) return;
  shutting_down_ = true;
  if (about_) gtk_widget_destroy(about_);
  about_ = nullptr;
  // Destroying the webviews lets WebKit write the pages' storage before the
  // process ends.
  while (!windows_.empty()) {
    // Destroying the widget may free this record, so afterwards the pointer is compared but not
    // dereferenced.
    auto* last = windows_.back().get();
    gtk_widget_destroy(last->window);
    // The destroy handler removes the record; make sure of it all the same.
    if (!windows_.empty() && windows_.back().get() == last) windows_.pop_back();
  }
}

void GtkApp::post(std::function<void()> work) {
  std::lock_guard lock(queue_mutex_);
  if (queue_closed_) return;
  queue_.push_back(std::move(work));
  // One idle source serves the whole queue: three posts before it runs add three items but a
  // single source. Its default priority puts it ahead of GTK's redraws, which run at idle
  // priorities.
  if (drain_source_) return;
  drain_source_ = g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        static_cast<GtkApp*>(data)->drain_posted();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

bool GtkApp::try_post(std::function<void()> work) {
  {
    // The lock ends with this block because `post` takes the same mutex, which is not recursive.
    std::lock_guard lock(queue_mutex_);
    if (queue_closed_) return false;
  }
  post(std::move(work));
  return true;
}

bool GtkApp::observe_scroll_events(shell::ScrollObserver observer) {
  // There is one observer; a later call replaces it.
  scroll_observer_ = std::move(observer);
  return true;
}

std::optional<std::int64_t> GtkApp::window_number(std::string_view label) const {
  const auto* window = find_window(label);
  if (!window) return std::nullopt;
  return static_cast<std::int64_t>(window->id);
}

void GtkApp::drain_posted() {
  std::deque<std::function<void()>> work;
  {
    std::lock_guard lock(queue_mutex_);
    // The items run without the lock, so they may post again. Since `drain_source_` is cleared
    // here, such work gets a new source and runs in a later turn, not in this loop.
    work.swap(queue_);
    drain_source_ = 0;
  }
  for (auto& item : work) item();
}

void GtkApp::exit(int code) {
  post([this, code] { handle_exit_request(code); });
}

void GtkApp::request_exit() {
  // Without a code the handler can tell a plain request from `exit`; if it goes through, the exit
  // code is 0, whereas `exit(3)` gives 3.
  post([this] { handle_exit_request(std::nullopt); });
}

void GtkApp::handle_exit_request(std::optional<int> code) {
  // A request that arrives before the loop exists or during the shutdown is ignored.
  if (!loop_ || shutting_down_) return;
  shell::RunEvent event(shell::RunEvent::Kind::kExitRequested, code);
  if (on_run_event_) on_run_event_(handle_, event);
  // A vetoed exit waits for the windows to agree. With no window left nothing can
  // answer, and the desktop offers no other way to reach the program: end it.
  if (event.exit_prevented() && !windows_.empty()) return;
  exit_code_ = code.value_or(0);
  g_main_loop_quit(loop_);
}

Result<void> GtkApp::emit_to_all(std::string_view event, const nlohmann::ordered_json& payload) {
  // The message is built in the capture, before this returns, so the payload need not outlive the
  // call.
  post([this, message = event_message(event, payload, "")] { deliver_to_all(message); });
  return ok();
}

Result<void> GtkApp::emit_to(std::string_view label, std::string_view event, const nlohmann::ordered_json& payload) {
  // The window is looked up when the work runs; if it has gone by then, the event is dropped.
  // Success here means queued, not delivered.
  post([this, label = std::string(label), message = event_message(event, payload, "")] {
    if (auto* window = find_window(label)) deliver(*window, message);
  });
  return ok();
}

Result<void> GtkApp::emit_from(std::string_view source, std::optional<std::string_view> target,
                               std::string_view event, const nlohmann::ordered_json& payload) {
  // Delivery here is direct, without the queue, so this belongs on the main thread. An unknown
  // target still counts as success.
  if (auto valid = validate_event_name(event); !valid) return valid.error();
  auto message = event_message(event, payload, source);
  if (!target) {
    deliver_to_all(message);
  } else if (auto* window = find_window(*target)) {
    deliver(*window, message);
  }
  return ok();
}

Result<void> GtkApp::send_channel(std::string_view label, std::uint64_t channel_id, const nlohmann::ordered_json& message) {
  // The binding is checked now to give the sender an error, and again when the posted work runs.
  if (!channels_.is_bound(label, channel_id))
    return Error(fmt::format("channel {} is not open in window {}", channel_id, label));
  post([this, label = std::string(label), channel_id, text = channel_message(channel_id, message)]() mutable {
    // The page may have gone on to another document since; its channels went with it.
    if (!channels_.is_bound(label, channel_id)) return;
    if (auto* window = find_window(label)) deliver_channel_message(*window, std::move(text));
  });
  return ok();
}

Result<void> GtkApp::destroy_window(std::string_view label) {
  auto* window = find_window(label);
  if (!window) return Error(fmt::format("window {} not found", label));
  // Success means the destruction is scheduled; the window may still exist when this returns.
  schedule_destroy(*window);
  return ok();
}

std::vector<shell::WindowInfo> GtkApp::windows() const {
  // Callers get a copy of the last snapshot, so they need not touch `windows_` or GTK widgets.
  std::lock_guard lock(infos_mutex_);
  return infos_;
}

void GtkApp::refresh_window_infos() {
  // The list is built before the lock is taken, which is then held just for the swap-in. Changes
  // to a title, visibility or focus show in `windows()` only after this has run again.
  std::vector<shell::WindowInfo> infos;
  for (const auto& window : windows_)
    infos.push_back({window->label, window->title, gtk_widget_get_visible(window->window) != FALSE,
                     gtk_window_is_active(GTK_WINDOW(window->window)) != FALSE});
  std::lock_guard lock(infos_mutex_);
  infos_ = std::move(infos);
}

}  // namespace tessmarch::gtk
