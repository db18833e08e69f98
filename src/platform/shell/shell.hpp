// What the core may ask of the running webview shell. Realised by the GTK shell in
// the program and by the headless shell in tests.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/launcher.hpp"
#include "platform/result.hpp"
#include "platform/shell/access_scopes.hpp"
#include "platform/shell/main_loop.hpp"
#include "platform/shell/menu.hpp"
#include "platform/shell/print.hpp"
#include "platform/shell/window_info.hpp"

namespace tessmarch::shell {

// What the About dialog shows.
struct AboutInfo {
  std::string application_name;
  std::string version;        // major.minor.patch
  std::string build_version;  // shown after the version; may be empty
  std::string copyright;      // one line
  std::string credits;
};

// What the clipboard holds as text and as HTML, each exactly as read; nothing for
// a type it does not hold.
struct ClipboardContent {
  std::optional<std::string> plain_text;
  std::optional<std::string> html;
};
using ClipboardReply = std::function<void(Result<ClipboardContent>)>;
// The targets (MIME types) the clipboard offers now, in its order.
using ClipboardTargetsReply = std::function<void(Result<std::vector<std::string>>)>;
// One target's bytes; nothing when the clipboard no longer offers it.
using ClipboardDataReply = std::function<void(std::optional<std::string>)>;

// One native scroll event as the shell saw it, before the page handles it.
struct ScrollEventInfo {
  std::int64_t window = 0;    // as window_number() names the toplevel
  std::uint32_t time_ms = 0;  // the event's own time stamp: monotonic milliseconds, 0 when unknown
  bool precise = false;       // from a touchpad or trackpoint rather than a wheel with notches
};
using ScrollObserver = std::function<void(const ScrollEventInfo&)>;

class Shell {
 public:
  virtual ~Shell() = default;

  // Events go to the interface as JSON, members in the order they were built;
  // `source` is the sender's label, empty for the backend. Callable from any thread.
  virtual Result<void> emit_to_all(std::string_view event, const nlohmann::ordered_json& payload) = 0;
  virtual Result<void> emit_to(std::string_view label, std::string_view event,
                               const nlohmann::ordered_json& payload) = 0;
  // Sends one message on a channel that the interface passed as an argument; its
  // members keep their order. Fails when the window or the page that passed the
  // channel is gone. Callable from any thread.
  virtual Result<void> send_channel(std::string_view label, std::uint64_t channel_id,
                                    const nlohmann::ordered_json& message) = 0;

  // Asks the event loop to end with `code`; the run-event handler sees the code.
  virtual void exit(int code) = 0;
  // Asks for an exit without a code, as the system or the last window would.
  virtual void request_exit() = 0;
  // Destroys a window without a close request. Main thread only.
  virtual Result<void> destroy_window(std::string_view label) = 0;
  virtual std::vector<WindowInfo> windows() const = 0;
  // Shows, un-minimises and focuses a window. Main thread.
  virtual Result<void> present_window(std::string_view label) {
    return Error(fmt::format("window {} cannot be brought forward by this shell", label));
  }

  // In the submenu `submenu_id` of the menu bar, replaces every item whose id
  // begins with `id_prefix` by `items`, appended after the others. Without a menu
  // bar or such a submenu there is nothing to do. Main thread.
  virtual Result<void> replace_menu_items(std::string_view submenu_id, std::string_view id_prefix,
                                          std::vector<MenuItem> items) {
    (void)submenu_id, (void)id_prefix, (void)items;
    return ok();
  }
  // Shows the desktop's standard About dialog. Main thread.
  virtual Result<void> show_about(const AboutInfo& about) {
    (void)about;
    return Error("this shell has no About dialog");
  }

  // Reads the clipboard's text and HTML; `done` is called once, on the main thread,
  // when both are known (never from inside this call's own nested loop). Main thread.
  virtual void read_clipboard_content(ClipboardReply done) { done(Error("this shell has no clipboard")); }
  // The offered targets, then the bytes of one of them, each answered as above.
  // Reading one target never converts the others. Main thread.
  virtual void read_clipboard_targets(ClipboardTargetsReply done) { done(Error("this shell has no clipboard")); }
  virtual void read_clipboard_data(const std::string& target, ClipboardDataReply done) {
    (void)target;
    done(std::nullopt);
  }

  virtual MainLoop& main_loop() = 0;

  // Starts printing window `label`'s page into `request.file` without a dialog. An
  // error means no job started and no event follows. Main thread.
  virtual Result<void> print_to_pdf(std::string_view label, const PdfPrintRequest& request, PrintJobEvents events) {
    (void)label, (void)request, (void)events;
    return Error("this shell cannot print");
  }
  // Opens the print dialog for window `label` and returns once it was asked for; what
  // the user then prints is the dialog's business. Main thread.
  virtual Result<void> print_with_dialog(std::string_view label, const PrintDialogRequest& request) {
    (void)label, (void)request;
    return Error("this shell cannot print");
  }

  // Calls `observer` on the main thread with every scroll event of every webview
  // the shell makes, never altering the event's delivery. False when this shell
  // cannot watch scroll events. Main thread.
  virtual bool observe_scroll_events(ScrollObserver observer) {
    (void)observer;
    return false;
  }
  // The id that scroll events name the toplevel of window `label` by; nullopt for a
  // window without one. Main thread.
  virtual std::optional<std::int64_t> window_number(std::string_view label) const {
    (void)label;
    return std::nullopt;
  }

  // The allow-lists of the interface's file access and of the asset protocol; the
  // shell installs the file-access scope with that facility. Any thread.
  AccessScopes& access_scopes() { return access_scopes_; }
  const AccessScopes& access_scopes() const { return access_scopes_; }

  // Starts desktop programs such as the file manager. Any thread.
  virtual platform::Launcher& launcher() { return platform::system_launcher(); }

 private:
  AccessScopes access_scopes_;
};

}  // namespace tessmarch::shell
