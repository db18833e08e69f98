// The running GTK shell: the main loop, the webview context, the window registry
// and the bridge. Internal to src/platform/gtk.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "platform/gtk/app_window.hpp"
#include "platform/gtk/channel_registry.hpp"
#include "platform/gtk/gtk_shell.hpp"
#include "platform/gtk/window_spec.hpp"
#include "platform/runtime/runtime.hpp"

namespace tessmarch::gtk {

class Facilities;
class FileWatches;

class GtkApp final : public shell::App, public shell::Shell, public shell::MainLoop {
 public:
  explicit GtkApp(GtkShellOptions options);
  ~GtkApp() override;

  // --- What the builder hands over before `start` ---
  shell::ManagedStates states;
  shell::InvokeHandler invoke_handler;
  shell::SetupHook setup;
  shell::WindowEventHandler on_window_event;
  shell::MenuEventHandler on_menu_event;
  shell::MenuBuilder menu_builder;
  std::vector<std::pair<std::string, shell::UriSchemeHandler>> uri_schemes;
  std::vector<shell::Facility> facilities;

  // Opens the display, makes the webview context and registers the schemes.
  Result<void> start(shell::AppContext context);

  // shell::App
  shell::AppHandle& handle() override { return handle_; }
  int run(shell::RunEventHandler on_run_event) override;

  // shell::Shell
  Result<void> emit_to_all(std::string_view event, const nlohmann::ordered_json& payload) override;
  Result<void> emit_to(std::string_view label, std::string_view event, const nlohmann::ordered_json& payload) override;
  Result<void> send_channel(std::string_view label, std::uint64_t channel_id,
                            const nlohmann::ordered_json& message) override;
  void exit(int code) override;
  void request_exit() override;
  Result<void> destroy_window(std::string_view label) override;
  std::vector<shell::WindowInfo> windows() const override;
  Result<void> present_window(std::string_view label) override;
  Result<void> replace_menu_items(std::string_view submenu_id, std::string_view id_prefix,
                                  std::vector<shell::MenuItem> items) override;
  Result<void> show_about(const shell::AboutInfo& about) override;
  // In clipboard_content.cpp.
  void read_clipboard_content(shell::ClipboardReply done) override;
  void read_clipboard_targets(shell::ClipboardTargetsReply done) override;
  void read_clipboard_data(const std::string& target, shell::ClipboardDataReply done) override;
  shell::MainLoop& main_loop() override { return *this; }
  // In print_operations.cpp.
  Result<void> print_to_pdf(std::string_view label, const shell::PdfPrintRequest& request,
                            shell::PrintJobEvents events) override;
  Result<void> print_with_dialog(std::string_view label, const shell::PrintDialogRequest& request) override;

  // shell::MainLoop: runs `work` on the main thread, in the order posted.
  void post(std::function<void()> work) override;
  // Refused once the loop has closed its queue for the shutdown.
  bool try_post(std::function<void()> work) override;
  // Scroll events of every webview reach `observer` first (see webview_signals).
  bool observe_scroll_events(shell::ScrollObserver observer) override;
  // The window's id, which is never reused.
  std::optional<std::int64_t> window_number(std::string_view label) const override;
  const shell::ScrollObserver& scroll_observer() const { return scroll_observer_; }

  // --- For the rest of the shell; main thread only ---
  const shell::AppContext& context() const { return context_; }
  WebKitWebContext* web_context() const { return web_context_; }
  runtime::Runtime& runtime() { return *runtime_; }
  FileWatches& file_watches() { return *file_watches_; }
  // A menu item was chosen in the bar of this window, by click or accelerator.
  void menu_item_activated(std::uint64_t window_id, const std::string& id, bool standard);

  Result<AppWindow*> create_window(const WindowSpec& spec);
  AppWindow* find_window(std::string_view label) const;
  AppWindow* find_window(std::uint64_t id) const;
  AppWindow* find_window(WebKitWebView* webview) const;
  std::vector<AppWindow*> window_list() const;
  // A close request: the page may take it over (and close itself later); a page
  // that does not is destroyed.
  void request_close(AppWindow& window);
  // Destroys from the main loop, never from inside a handler of the window itself.
  void schedule_destroy(AppWindow& window);
  void window_title_changed(AppWindow& window);

  // Sends `message` (JSON text) to the page's receive function.
  void deliver(AppWindow& window, const std::string& message);
  void deliver_to_all(const std::string& message);
  // As `deliver`, and tells `done` whether a handler of the page took the message.
  void call_receive(AppWindow& window, const std::string& message, std::function<void(bool taken)> done);
  // A channel's message; those that wait for the page go in together, in order.
  void deliver_channel_message(AppWindow& window, std::string message);
  // Hands the page what its outbox gave to start, if anything.
  void start_delivery(AppWindow& window, std::optional<PageOutbox::Delivery> delivery);
  // Events from a page carry the sender's real label.
  Result<void> emit_from(std::string_view source, std::optional<std::string_view> target, std::string_view event,
                         const nlohmann::ordered_json& payload);

  // Signal handlers of windows and webviews.
  void handle_ipc(AppWindow& window, JSCValue* value, WebKitScriptMessageReply* reply);
  void page_committed(AppWindow& window);
  void window_destroyed(AppWindow& window);
  void window_event(AppWindow& window, shell::WindowEvent::Kind kind);
  WebKitWebView* automation_web_view();
  void automation_started(WebKitAutomationSession* session);

  // Requests of custom schemes, answered later from any thread.
  void handle_uri_request(std::size_t scheme_index, WebKitURISchemeRequest* request);

 private:
  void drain_posted();
  void handle_exit_request(std::optional<int> code);
  void finish_uri_request(std::uint64_t id, shell::UriResponse response);
  void finish_reply(std::uint64_t id, shell::InvokeReply reply);
  void refresh_window_infos();
  void shutdown();
  void install_exit_signals();
  void remove_exit_signals();

  GtkShellOptions options_;
  std::unique_ptr<runtime::Runtime> runtime_;
  shell::AppHandle handle_;
  shell::AppContext context_;
  shell::RunEventHandler on_run_event_;
  std::unique_ptr<Facilities> facilities_;
  std::unique_ptr<FileWatches> file_watches_;
  // Built once; every window gets a bar made from it.
  std::optional<shell::Menu> menu_;
  GtkWidget* about_ = nullptr;
  std::vector<guint> exit_signal_sources_;
  ChannelRegistry channels_;

  WebKitWebContext* web_context_ = nullptr;
  WebKitAutomationSession* automation_session_ = nullptr;
  GMainLoop* loop_ = nullptr;
  int exit_code_ = 0;
  bool shutting_down_ = false;

  std::vector<std::unique_ptr<AppWindow>> windows_;
  std::uint64_t next_window_id_ = 1;
  mutable std::mutex infos_mutex_;
  std::vector<shell::WindowInfo> infos_;

  // A call waiting for its answer, which is made in the JavaScript context the call
  // came from: answers made in a context of our own crashed WebKit's allocator once
  // they were large.
  struct PendingReply {
    WebKitScriptMessageReply* reply;
    JSCContext* context;
  };
  // Calls and scheme requests waiting for their answer, by id; main thread only.
  std::map<std::uint64_t, PendingReply> pending_replies_;
  std::map<std::uint64_t, WebKitURISchemeRequest*> pending_requests_;
  std::uint64_t next_pending_id_ = 1;

  std::mutex queue_mutex_;
  std::deque<std::function<void()>> queue_;
  guint drain_source_ = 0;
  bool queue_closed_ = false;
  shell::ScrollObserver scroll_observer_;
};

}  // namespace tessmarch::gtk
