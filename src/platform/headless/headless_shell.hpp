// A shell without windows or webviews, for tests and tools: it keeps a window list,
// records every event sent to the interface, and runs the main loop on demand.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/oneshot.hpp"
#include "platform/shell/shell_builder.hpp"

namespace tessmarch::headless {

struct SentEvent {
  std::string target;  // a window label, or "*" for every window
  std::string event;
  nlohmann::ordered_json payload;
};

struct SentChannelMessage {
  std::string label;
  std::uint64_t channel_id = 0;
  nlohmann::ordered_json message;
};

class HeadlessApp;

// What a print to PDF does in the headless shell: the test plays the print job, writing
// the file and reporting its end through the events whenever it likes.
using FakePdfPrint = std::function<Result<void>(const shell::PdfPrintRequest&, shell::PrintJobEvents)>;

struct PrintDialogCall {
  std::string label;
  shell::PrintDialogRequest request;
};

class HeadlessShellBuilder final : public shell::ShellBuilder {
 public:
  HeadlessShellBuilder();
  ~HeadlessShellBuilder() override;

  shell::ManagedStates& states() override;
  void register_async_uri_scheme(std::string scheme, shell::UriSchemeHandler handler) override;
  void menu(shell::MenuBuilder builder) override;
  void on_menu_event(shell::MenuEventHandler handler) override;
  void on_window_event(shell::WindowEventHandler handler) override;
  void add_facility(shell::Facility facility) override;
  void invoke_handler(shell::InvokeHandler handler) override;
  void setup(shell::SetupHook hook) override;
  Result<std::unique_ptr<shell::App>> build(shell::AppContext context) override;

 private:
  std::unique_ptr<HeadlessApp> app_;
};

class HeadlessApp final : public shell::App, public shell::Shell, public shell::MainLoop {
 public:
  HeadlessApp();
  ~HeadlessApp() override;

  // shell::App
  shell::AppHandle& handle() override { return handle_; }
  int run(shell::RunEventHandler on_run_event) override;

  // shell::Shell
  Result<void> emit_to_all(std::string_view event, const nlohmann::ordered_json& payload) override;
  Result<void> emit_to(std::string_view label, std::string_view event,
                       const nlohmann::ordered_json& payload) override;
  // Refused once the window's channels were closed.
  Result<void> send_channel(std::string_view label, std::uint64_t channel_id,
                            const nlohmann::ordered_json& message) override;
  void exit(int code) override;
  void request_exit() override;
  Result<void> destroy_window(std::string_view label) override;
  std::vector<shell::WindowInfo> windows() const override;
  // Focuses the window; an unknown label is an error.
  Result<void> present_window(std::string_view label) override;
  // Edits the built menu as the real shell edits its menu bar.
  Result<void> replace_menu_items(std::string_view submenu_id, std::string_view id_prefix,
                                  std::vector<shell::MenuItem> items) override;
  // Recorded, never shown.
  Result<void> show_about(const shell::AboutInfo& about) override;
  // Answers, from the main loop, what set_clipboard put there (an empty clipboard
  // at first).
  void read_clipboard_content(shell::ClipboardReply done) override;
  // Answer, from the main loop, what set_clipboard_targets put there.
  void read_clipboard_targets(shell::ClipboardTargetsReply done) override;
  void read_clipboard_data(const std::string& target, shell::ClipboardDataReply done) override;
  shell::MainLoop& main_loop() override { return *this; }
  // Runs the fake set by set_pdf_print; without one, printing fails. An unknown
  // window is an error.
  Result<void> print_to_pdf(std::string_view label, const shell::PdfPrintRequest& request,
                            shell::PrintJobEvents events) override;
  // Recorded, never shown; an unknown window is an error.
  Result<void> print_with_dialog(std::string_view label, const shell::PrintDialogRequest& request) override;
  // Tests never start programs: every launch is recorded here instead.
  platform::RecordingLauncher& launcher() override { return launcher_; }

  // Number n + 1 for the n-th window added; scroll events come from deliver_scroll.
  bool observe_scroll_events(shell::ScrollObserver observer) override;
  std::optional<std::int64_t> window_number(std::string_view label) const override;

  // shell::MainLoop
  void post(std::function<void()> work) override;
  // Refused while refuse_posts(true) holds; dropped while discard_posts(true) does.
  bool try_post(std::function<void()> work) override;

  // --- Driving the app from a test, on the test's thread as the main thread ---

  // Runs the start-up hook, as the event loop does when it starts.
  Result<void> start();
  // Sends a call as the window `label` would (nullopt: a caller without webview)
  // and returns at once; the reply arrives through the main loop.
  runtime::OneShot<shell::InvokeReply>::Receiver send(std::string command, shell::InvokePayload payload,
                                                      std::optional<std::string> label = "main");
  // Sends a call and runs the main loop until it is answered or `timeout` passes.
  std::optional<shell::InvokeReply> call(std::string command, nlohmann::json args,
                                         std::optional<std::string> label = "main",
                                         std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // Runs posted work until the queue is empty.
  void pump();
  // Runs posted work until `done` holds or the timeout passes; false on time-out.
  bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout);

  void add_window(std::string label, std::string title = "");
  // Only this window is focused afterwards; an empty label leaves none focused.
  void focus_only(std::string_view label);
  std::vector<std::string> presented_windows() const;
  std::vector<shell::AboutInfo> shown_abouts() const;
  void set_run_event_handler(shell::RunEventHandler handler) { on_run_event_ = std::move(handler); }
  // As a click on the item in the bar of `window`; nullopt as a shell that cannot
  // tell whose bar it was.
  void choose_menu_item(std::string_view id, std::optional<std::string> window = std::nullopt);
  // As a scroll event reaching a webview; nothing when no observer is installed.
  void deliver_scroll(const shell::ScrollEventInfo& info);
  // Whether this shell offers a scroll observer at all (it does by default).
  void set_scroll_events_observable(bool observable) { scroll_observable_ = observable; }
  void refuse_posts(bool refuse) { refuse_posts_ = refuse; }
  // Accepted work of try_post is then dropped unrun, as by a loop that is closing.
  void discard_posts(bool discard) { discard_posts_ = discard; }
  // What the clipboard holds, or the error reading it fails with.
  void set_clipboard(Result<shell::ClipboardContent> content);
  // What the clipboard offers by target, in this order, or the error listing fails
  // with. Every target read is recorded.
  void set_clipboard_targets(Result<std::vector<std::pair<std::string, std::string>>> targets);
  std::vector<std::string> clipboard_reads() const;

  void set_pdf_print(FakePdfPrint print);
  std::vector<PrintDialogCall> print_dialogs() const;

  std::vector<SentEvent> sent_events() const;
  std::vector<SentChannelMessage> sent_channel_messages() const;
  // As the real shell does when a window's page is replaced or the window goes:
  // every later send to a channel of that window is refused.
  void close_channels(std::string_view label);
  std::optional<int> exit_code() const;
  const std::optional<shell::Menu>& built_menu() const { return menu_; }
  bool has_facility(shell::Facility facility) const;
  bool has_uri_scheme(std::string_view scheme) const;
  void deliver_uri_request(std::string_view scheme, shell::UriRequest request, shell::UriResponder responder);

 private:
  friend class HeadlessShellBuilder;

  void handle_exit_request(std::optional<int> code);

  shell::ManagedStates states_;
  platform::RecordingLauncher launcher_;
  std::unique_ptr<runtime::Runtime> runtime_;
  shell::AppHandle handle_;

  shell::InvokeHandler invoke_handler_;
  shell::SetupHook setup_;
  shell::WindowEventHandler on_window_event_;
  shell::MenuEventHandler on_menu_event_;
  shell::MenuBuilder menu_builder_;
  shell::RunEventHandler on_run_event_;
  std::vector<std::pair<std::string, shell::UriSchemeHandler>> schemes_;
  std::vector<shell::Facility> facilities_;
  std::optional<shell::Menu> menu_;
  shell::AppContext context_;

  shell::ScrollObserver scroll_observer_;
  bool scroll_observable_ = true;
  std::atomic<bool> refuse_posts_{false};
  std::atomic<bool> discard_posts_{false};

  mutable std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> queue_;
  std::vector<shell::WindowInfo> windows_;
  std::vector<std::string> presented_;
  std::vector<shell::AboutInfo> abouts_;
  std::vector<SentEvent> events_;
  std::vector<SentChannelMessage> channel_messages_;
  std::vector<std::string> closed_channel_windows_;
  std::optional<int> exit_code_;
  Result<shell::ClipboardContent> clipboard_ = shell::ClipboardContent{};
  Result<std::vector<std::pair<std::string, std::string>>> clipboard_targets_ =
      std::vector<std::pair<std::string, std::string>>{};
  std::vector<std::string> clipboard_reads_;
  FakePdfPrint pdf_print_;
  std::vector<PrintDialogCall> print_dialogs_;
  bool running_ = false;
};

}  // namespace tessmarch::headless
