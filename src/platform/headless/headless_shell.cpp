/*
 * Runs the application without a display, recording what it would show or send so that callers can
 * read it back. The builder fills in a HeadlessApp and gives it up in build; start then makes the
 * menu and runs the setup hook. Work from any thread goes through post into one queue, which
 * either run or the pump methods empty on their own thread. mutex_ guards the queue, the windows,
 * the records and the exit code, and it is released before queued work or a handler is called,
 * since those may call back into the app.
 */
#include "platform/headless/headless_shell.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace tessmarch::headless {

// The app exists from the start, so the registration methods write straight into it. They must not
// be called after build, which leaves app_ null.
HeadlessShellBuilder::HeadlessShellBuilder() : app_(std::make_unique<HeadlessApp>()) {}
HeadlessShellBuilder::~HeadlessShellBuilder() = default;

shell::ManagedStates& HeadlessShellBuilder::states() { return app_->states_; }

void HeadlessShellBuilder::register_async_uri_scheme(std::string scheme, shell::UriSchemeHandler handler) {
  app_->schemes_.emplace_back(std::move(scheme), std::move(handler));
}
void HeadlessShellBuilder::menu(shell::MenuBuilder builder) { app_->menu_builder_ = std::move(builder); }
void HeadlessShellBuilder::on_menu_event(shell::MenuEventHandler handler) {
  app_->on_menu_event_ = std::move(handler);
}
void HeadlessShellBuilder::on_window_event(shell::WindowEventHandler handler) {
  app_->on_window_event_ = std::move(handler);
}
void HeadlessShellBuilder::add_facility(shell::Facility facility) {
  app_->facilities_.push_back(facility);
  // File access needs its scope as well as the entry in the list, so both are set up together.
  if (facility == shell::Facility::kFileAccess) app_->access_scopes().install_file_access_scope();
}
void HeadlessShellBuilder::invoke_handler(shell::InvokeHandler handler) {
  app_->invoke_handler_ = std::move(handler);
}
void HeadlessShellBuilder::setup(shell::SetupHook hook) { app_->setup_ = std::move(hook); }

Result<std::unique_ptr<shell::App>> HeadlessShellBuilder::build(shell::AppContext context) {
  if (!app_) return Error("the shell was already built");
  // The windows are added before the context is moved away, while its list can still be read.
  for (const auto& window : context.windows) app_->add_window(window.label, window.title);
  app_->context_ = std::move(context);
  return std::unique_ptr<shell::App>(std::move(app_));
}

// handle_ is given *runtime_, so runtime_ has to be declared, and thereby initialised, before it.
HeadlessApp::HeadlessApp()
    : runtime_(std::make_unique<runtime::Runtime>()), handle_(*this, states_, *runtime_) {}

HeadlessApp::~HeadlessApp() {
  // Tasks still running may post to the main loop; let them finish first.
  runtime_.reset();
}

Result<void> HeadlessApp::start() {
  // The menu is made first so that the setup hook can already change it through
  // replace_menu_items.
  if (menu_builder_) menu_ = menu_builder_(handle_);
  return setup_ ? setup_(handle_) : ok();
}

// Setup runs on the calling thread before the loop, and a failure returns 1 without entering it.
// An exit(3) called during setup is only queued; the loop then runs it and, unless the handler
// prevents the exit, returns 3.
int HeadlessApp::run(shell::RunEventHandler on_run_event) {
  on_run_event_ = std::move(on_run_event);
  if (auto started = start(); !started) {
    std::fprintf(stderr, "Failed to setup app: %s\n", started.error().message.c_str());
    return 1;
  }
  std::unique_lock lock(mutex_);
  running_ = true;
  while (!exit_code_) {
    posted_.wait(lock, [&] { return !queue_.empty() || exit_code_.has_value(); });
    // The exit code is looked at again only when the queue is empty, so work queued behind an
    // accepted exit still runs before run returns.
    while (!queue_.empty()) {
      auto work = std::move(queue_.front());
      queue_.pop_front();
      // The lock is dropped while the work runs, because work that calls post or windows would
      // otherwise deadlock on mutex_.
      lock.unlock();
      work();
      lock.lock();
    }
  }
  running_ = false;
  return *exit_code_;
}

void HeadlessApp::post(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
  }
  // Notifying after the lock is released lets a woken thread take the mutex at once.
  posted_.notify_all();
}

// Refusing wins over discarding. When posts are discarded the caller is told true although the
// work never runs.
bool HeadlessApp::try_post(std::function<void()> work) {
  if (refuse_posts_) return false;
  if (discard_posts_) return true;
  post(std::move(work));
  return true;
}

bool HeadlessApp::observe_scroll_events(shell::ScrollObserver observer) {
  if (!scroll_observable_) return false;
  scroll_observer_ = std::move(observer);
  return true;
}

// Numbers are positions counted from 1, so they shift when an earlier window is destroyed: the
// third window becomes number 2 once the second is gone.
std::optional<std::int64_t> HeadlessApp::window_number(std::string_view label) const {
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < windows_.size(); ++i)
    if (windows_[i].label == label) return static_cast<std::int64_t>(i + 1);
  return std::nullopt;
}

void HeadlessApp::deliver_scroll(const shell::ScrollEventInfo& info) {
  if (scroll_observer_) scroll_observer_(info);
}

// Runs queued work, including work added meanwhile, and returns without waiting once the queue is
// empty. Work that keeps posting itself would keep this from returning.
void HeadlessApp::pump() {
  for (;;) {
    std::function<void()> work;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty()) return;
      work = std::move(queue_.front());
      queue_.pop_front();
    }
    work();
  }
}

// The queue is pumped and `done` asked before the deadline is checked, so even a zero timeout gets
// one full attempt. The deadline does not interrupt work that is already running.
bool HeadlessApp::pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    pump();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // `done` may also turn true on another thread without posting; look again soon.
    std::unique_lock lock(mutex_);
    posted_.wait_for(lock, std::chrono::milliseconds(1), [&] { return !queue_.empty(); });
  }
}

// The reply is itself posted, so the receiver gets it only once run or a pump method works through
// the queue.
runtime::OneShot<shell::InvokeReply>::Receiver HeadlessApp::send(std::string command,
                                                                 shell::InvokePayload payload,
                                                                 std::optional<std::string> label) {
  auto [tx, rx] = runtime::OneShot<shell::InvokeReply>::make();
  // post takes a std::function, which must be copyable, so the closures share the sender instead
  // of owning it.
  auto sender = std::make_shared<runtime::OneShot<shell::InvokeReply>::Sender>(std::move(tx));
  // Replies reach the page on the main thread, as they do in the real shell.
  shell::Responder responder(command, [this, sender](shell::InvokeReply reply) {
    post([sender, reply = std::move(reply)]() mutable { sender->send(std::move(reply)); });
  });
  shell::Invoke call{std::move(command), std::move(payload), std::move(label), std::move(responder)};
  // A handler that returns false has not taken the command, so the call is rejected here and the
  // caller still gets an answer.
  if (!invoke_handler_ || !invoke_handler_(handle_, call))
    call.responder.reject(Error(fmt::format("Command {} not found", call.command)));
  return rx;
}

// Sends a command and pumps the queue on this thread until the reply arrives, or gives nullopt
// when the timeout passes first.
std::optional<shell::InvokeReply> HeadlessApp::call(std::string command, nlohmann::json args,
                                                    std::optional<std::string> label,
                                                    std::chrono::milliseconds timeout) {
  auto rx = std::make_shared<runtime::OneShot<shell::InvokeReply>::Receiver>(
      send(std::move(command), std::move(args), std::move(label)));
  std::optional<shell::InvokeReply> reply;
  bool got = pump_until(
      [&] {
        // Waiting until now makes this a poll that does not block, so the pump can go on
        // delivering the reply.
        reply = rx->wait_until(std::chrono::steady_clock::now());
        return reply.has_value();
      },
      timeout);
  return got ? reply : std::nullopt;
}

Result<void> HeadlessApp::emit_to_all(std::string_view event, const nlohmann::ordered_json& payload) {
  std::lock_guard lock(mutex_);
  // The label `*` marks an event meant for every window.
  events_.push_back({"*", std::string(event), payload});
  return ok();
}

// The label is recorded without looking for the window, so an event to an unknown window also
// succeeds.
Result<void> HeadlessApp::emit_to(std::string_view label, std::string_view event, const nlohmann::ordered_json& payload) {
  std::lock_guard lock(mutex_);
  events_.push_back({std::string(label), std::string(event), payload});
  return ok();
}

Result<void> HeadlessApp::send_channel(std::string_view label, std::uint64_t channel_id,
                                       const nlohmann::ordered_json& message) {
  std::lock_guard lock(mutex_);
  // Closing applies to the window's label, so every channel id in that window is refused
  // afterwards.
  if (std::find(closed_channel_windows_.begin(), closed_channel_windows_.end(), label) !=
      closed_channel_windows_.end())
    return Error(fmt::format("channel {} is not open in window {}", channel_id, label));
  channel_messages_.push_back({std::string(label), channel_id, message});
  return ok();
}

void HeadlessApp::close_channels(std::string_view label) {
  std::lock_guard lock(mutex_);
  closed_channel_windows_.emplace_back(label);
}

// The handler is asked first and may prevent the exit, in which case no exit code is set and the
// loop goes on. A missing code becomes 0 only after the handler has seen that it was missing.
void HeadlessApp::handle_exit_request(std::optional<int> code) {
  shell::RunEvent event(shell::RunEvent::Kind::kExitRequested, code);
  if (on_run_event_) on_run_event_(handle_, event);
  if (event.exit_prevented()) return;
  {
    std::lock_guard lock(mutex_);
    exit_code_ = code.value_or(0);
  }
  posted_.notify_all();
}

// Only queues the request, so it returns to the caller before the handler is asked.
void HeadlessApp::exit(int code) {
  post([this, code] { handle_exit_request(code); });
}

void HeadlessApp::request_exit() {
  post([this] { handle_exit_request(std::nullopt); });
}

Result<void> HeadlessApp::destroy_window(std::string_view label) {
  {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w.label == label; });
    if (it == windows_.end()) return Error(fmt::format("window {} not found", label));
    windows_.erase(it);
  }
  std::string name(label);
  // The event is posted after the window is erased, so its handler no longer finds the window in
  // the list. The label is copied because the view may not outlive this call.
  post([this, name] {
    if (on_window_event_) on_window_event_(handle_, {name, shell::WindowEvent::Kind::kDestroyed});
  });
  return ok();
}

std::vector<shell::WindowInfo> HeadlessApp::windows() const {
  std::lock_guard lock(mutex_);
  return windows_;
}

Result<void> HeadlessApp::print_to_pdf(std::string_view label, const shell::PdfPrintRequest& request,
                                       shell::PrintJobEvents events) {
  FakePdfPrint print;
  {
    std::lock_guard lock(mutex_);
    if (std::none_of(windows_.begin(), windows_.end(), [&](const auto& w) { return w.label == label; }))
      return Error(fmt::format("window {} not found", label));
    // The callback is copied under the lock and called without it, so it may use the app or even
    // replace itself through set_pdf_print.
    print = pdf_print_;
  }
  if (!print) return Error("this shell cannot print");
  return print(request, std::move(events));
}

// Only records the request; an unknown window is an error and leaves no record.
Result<void> HeadlessApp::print_with_dialog(std::string_view label, const shell::PrintDialogRequest& request) {
  std::lock_guard lock(mutex_);
  if (std::none_of(windows_.begin(), windows_.end(), [&](const auto& w) { return w.label == label; }))
    return Error(fmt::format("window {} not found", label));
  print_dialogs_.push_back({std::string(label), request});
  return ok();
}

void HeadlessApp::set_pdf_print(FakePdfPrint print) {
  std::lock_guard lock(mutex_);
  pdf_print_ = std::move(print);
}

std::vector<PrintDialogCall> HeadlessApp::print_dialogs() const {
  std::lock_guard lock(mutex_);
  return print_dialogs_;
}

Result<void> HeadlessApp::present_window(std::string_view label) {
  std::lock_guard lock(mutex_);
  auto it = std::find_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w.label == label; });
  if (it == windows_.end()) return Error(fmt::format("window {} not found", label));
  // Focus moves only after the window is found, so a wrong label leaves the focus as it was.
  for (auto& w : windows_) w.focused = w.label == label;
  presented_.emplace_back(label);
  return ok();
}

// Searches the top level only, and a missing menu or submenu counts as success. With prefix
// `recent-`, the children `open`, `recent-1` and a new `recent-2` become `open`, `recent-2`; an
// empty prefix removes all children.
Result<void> HeadlessApp::replace_menu_items(std::string_view submenu_id, std::string_view id_prefix,
                                             std::vector<shell::MenuItem> items) {
  if (!menu_) return ok();
  for (auto& top : menu_->items) {
    if (top.id != submenu_id) continue;
    if (top.kind != shell::MenuItem::Kind::kSubmenu) return ok();
    std::erase_if(top.children, [&](const auto& item) { return item.id.starts_with(id_prefix); });
    for (auto& item : items) top.children.push_back(std::move(item));
    return ok();
  }
  return ok();
}

Result<void> HeadlessApp::show_about(const shell::AboutInfo& about) {
  std::lock_guard lock(mutex_);
  abouts_.push_back(about);
  return ok();
}

// Unlike present_window, this keeps no record and accepts an unknown label, which leaves no window
// focused.
void HeadlessApp::focus_only(std::string_view label) {
  std::lock_guard lock(mutex_);
  for (auto& w : windows_) w.focused = w.label == label;
}

std::vector<std::string> HeadlessApp::presented_windows() const {
  std::lock_guard lock(mutex_);
  return presented_;
}

void HeadlessApp::read_clipboard_content(shell::ClipboardReply done) {
  // The content is copied now, so a later set_clipboard does not alter this read. The lock must
  // end with this lambda, because post takes the same mutex.
  Result<shell::ClipboardContent> content = [this] {
    std::lock_guard lock(mutex_);
    return clipboard_;
  }();
  // Later, as the desktop's clipboard answers from its own callbacks.
  post([done = std::move(done), content = std::move(content)]() mutable { done(std::move(content)); });
}

void HeadlessApp::read_clipboard_targets(shell::ClipboardTargetsReply done) {
  Result<std::vector<std::string>> names = [this]() -> Result<std::vector<std::string>> {
    std::lock_guard lock(mutex_);
    // A stored error is handed to the callback in place of the names.
    if (!clipboard_targets_) return clipboard_targets_.error();
    std::vector<std::string> out;
    for (const auto& [target, bytes] : *clipboard_targets_) out.push_back(target);
    return out;
  }();
  post([done = std::move(done), names = std::move(names)]() mutable { done(std::move(names)); });
}

void HeadlessApp::read_clipboard_data(const std::string& target, shell::ClipboardDataReply done) {
  std::optional<std::string> data;
  {
    std::lock_guard lock(mutex_);
    // The read is recorded even when the target does not exist.
    clipboard_reads_.push_back(target);
    if (clipboard_targets_)
      for (const auto& [name, bytes] : *clipboard_targets_)
        if (name == target) data = bytes;
  }
  post([done = std::move(done), data = std::move(data)]() mutable { done(std::move(data)); });
}

void HeadlessApp::set_clipboard_targets(Result<std::vector<std::pair<std::string, std::string>>> targets) {
  std::lock_guard lock(mutex_);
  clipboard_targets_ = std::move(targets);
  // The record starts afresh, so clipboard_reads covers only reads made since these targets were
  // set.
  clipboard_reads_.clear();
}

std::vector<std::string> HeadlessApp::clipboard_reads() const {
  std::lock_guard lock(mutex_);
  return clipboard_reads_;
}

void HeadlessApp::set_clipboard(Result<shell::ClipboardContent> content) {
  std::lock_guard lock(mutex_);
  clipboard_ = std::move(content);
}

std::vector<shell::AboutInfo> HeadlessApp::shown_abouts() const {
  std::lock_guard lock(mutex_);
  return abouts_;
}

void HeadlessApp::add_window(std::string label, std::string title) {
  std::lock_guard lock(mutex_);
  // windows_.empty() is evaluated before the push, so a window added to an empty list gets the
  // focus.
  windows_.push_back({std::move(label), std::move(title), true, windows_.empty()});
}

// Calls the handler directly on the calling thread, without the queue and without checking that
// the menu has this id.
void HeadlessApp::choose_menu_item(std::string_view id, std::optional<std::string> window) {
  if (on_menu_event_) on_menu_event_(handle_, shell::MenuEvent{std::string(id), std::move(window)});
}

std::vector<SentEvent> HeadlessApp::sent_events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

std::vector<SentChannelMessage> HeadlessApp::sent_channel_messages() const {
  std::lock_guard lock(mutex_);
  return channel_messages_;
}

// Stays empty until an exit has been accepted.
std::optional<int> HeadlessApp::exit_code() const {
  std::lock_guard lock(mutex_);
  return exit_code_;
}

bool HeadlessApp::has_facility(shell::Facility facility) const {
  return std::find(facilities_.begin(), facilities_.end(), facility) != facilities_.end();
}

bool HeadlessApp::has_uri_scheme(std::string_view scheme) const {
  return std::any_of(schemes_.begin(), schemes_.end(), [&](const auto& s) { return s.first == scheme; });
}

// The first handler registered for the scheme answers, on the calling thread; with none registered
// the request gets a 404.
void HeadlessApp::deliver_uri_request(std::string_view scheme, shell::UriRequest request,
                                      shell::UriResponder responder) {
  for (auto& [name, handler] : schemes_)
    if (name == scheme) return handler(handle_, std::move(request), std::move(responder));
  responder.respond({404, {}, {}});
}

}  // namespace tessmarch::headless
